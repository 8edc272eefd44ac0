// The battle's rules stepped by commands, with no scene: what it tells, in order, and what it refuses.
#include "engine/core/random.hpp"
#include "game/autoplay_policy.hpp"
#include "game/battle_stepper.hpp"
#include "rules_fixture.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace game_test;
using SpellType = SpellSO::SpellType;

namespace {

/// Writes every event as a line; places the computer's chosen card at once, as the scene does,
/// unless told not to.
class Transcript final : public BattleEvents
{
  public:
    BattleStepper* stepper = nullptr;
    bool placeComputerCards = true;
    std::vector<std::string> lines;
    std::vector<DuelPreparation> prepared;
    std::vector<std::vector<FightCycleStep>> fights;
    std::vector<DuelResolution> resolved;

    void StateEntered(BattleState state) override { lines.push_back("state " + ToText(state)); }
    void ComputerCardChosen(const CardSO& card, Facing facing) override
    {
        lines.push_back("chosen " + card.name + (facing == Facing::Front ? " face up" : " face down"));
        if (placeComputerCards) stepper->PlaceCard(GameController::AIFaction(), card);
    }
    void CardPlaced(GameFaction faction, const CardSO& card) override
    {
        lines.push_back("placed " + ToText(faction) + " " + card.name);
    }
    void SpellCast(SpellType spell) override { lines.push_back("spell " + ToText(spell)); }
    void TurnOpeningForced() override { lines.push_back("forced"); }
    void DuelPrepared(const DuelPreparation& duel) override
    {
        lines.push_back("prepared");
        prepared.push_back(duel);
        fights.emplace_back();
    }
    void FightCycle(const FightCycleStep& step) override { fights.back().push_back(step); }
    void DuelResolved(const DuelResolution& duel) override
    {
        lines.push_back("resolved");
        resolved.push_back(duel);
    }
    void ResultAcknowledged(std::size_t player, std::size_t ai) override
    {
        lines.push_back("acknowledged " + std::to_string(player) + " " + std::to_string(ai));
    }
    void BattleEnded(GameFaction winner, ScoreValues) override { lines.push_back("ended " + ToText(winner)); }
};

/// One definition per side, so the computer's choice is known; hands of two (each holds its
/// definition twice).
struct TwoCardDeck : TestDeck
{
    TwoCardDeck()
    {
        config.cardsInHand = 2;
        Add("H", GameFaction::Hussites, AttackType::Melee, 3, 3);
        Add("C", GameFaction::Crusaders, AttackType::RangedOrCavalry, 4, 4);
    }
    const CardSO& Of(GameFaction side) const { return cards[side == GameFaction::Hussites ? 0 : 1]; }
};

class BattleStepperTest : public GameStateTest
{
  protected:
    void Begin(GameFaction player, std::vector<SpellType> spells = {}, bool place = true)
    {
        GameController::PlayerFaction = player;
        GameController::acquiredSpells.clear();
        for (SpellType spell : spells)
            GameController::acquiredSpells.push_back(static_cast<std::int32_t>(spell));
        events.stepper = &stepper;
        events.placeComputerCards = place;
        engine::Random::Seed(5);
        stepper.Deal(deck.config, nullptr);
        ASSERT_TRUE(stepper.Start());
    }

    /// Runs a script of commands: "card" (the player's card), "fight", "ack", or a spell's name.
    /// Returns the index of the first refused command, -1 when all were taken.
    int Run(const std::vector<std::string>& script)
    {
        for (std::size_t i = 0; i < script.size(); ++i)
            if (!Command(script[i])) return static_cast<int>(i);
        return -1;
    }

    bool Command(const std::string& command)
    {
        const GameFaction player = GameController::PlayerFaction;
        if (command == "card") return stepper.PlaceCard(player, deck.Of(player));
        if (command == "fight") return stepper.PressFight();
        if (command == "ack") return stepper.AcknowledgeResult();
        for (SpellType spell : {SpellType::Defense, SpellType::Scout, SpellType::Tactics, SpellType::WarCry})
            if (command == ToText(spell)) return stepper.CastSpell(spell);
        ADD_FAILURE() << "unknown command " << command;
        return false;
    }

    TwoCardDeck deck;
    Transcript events;
    BattleStepper stepper{events};
};

std::vector<std::string> Lines(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The pieces of a transcript, for a Hussite player (H) against the computer (C).
const std::vector<std::string> begin{"state BattleBegin", "state TurnBegin"};
const std::vector<std::string> aiOpens{"state AITurn", "chosen C face down", "placed Crusaders C", "state PlayerTurn"};
const std::vector<std::string> playerAnswers{"placed Hussites H", "state Duel", "prepared"};
const std::vector<std::string> playerOpens{"state PlayerTurn"};
const std::vector<std::string> aiAnswers{"placed Hussites H",  "state AITurn", "chosen C face up",
                                         "placed Crusaders C", "state Duel",   "prepared"};
const std::vector<std::string> fight{"resolved"};
const std::vector<std::string> nextTurn{"acknowledged 1 1", "state TurnBegin"};
const std::vector<std::string> end{"acknowledged 0 0"}; // then "ended ..." and the last two states

struct ScriptCase
{
    const char* name;
    std::vector<SpellType> acquired;
    std::vector<std::string> script;
    std::vector<std::string> expected; // up to the last acknowledgement
};

void PrintTo(const ScriptCase& c, std::ostream* os)
{
    *os << c.name;
}

class StepperScriptTest : public BattleStepperTest, public ::testing::WithParamInterface<ScriptCase>
{
};

TEST_P(StepperScriptTest, TellsEveryStepInOrder)
{
    const ScriptCase& c = GetParam();
    Begin(GameFaction::Hussites, c.acquired);
    ASSERT_EQ(Run(c.script), -1);
    ASSERT_GE(events.lines.size(), c.expected.size() + 3);
    const std::vector<std::string> played(events.lines.begin(), events.lines.end() - 3);
    EXPECT_EQ(played, c.expected);
    // The end: the winner is the leader of the score, recorded for the Summary.
    const std::vector<std::string> last(events.lines.end() - 3, events.lines.end());
    EXPECT_EQ(last, (std::vector<std::string>{"ended " + ToText(stepper.Score().LeadingFaction()),
                                              "state ProceedToSummary", "state Leaving"}));
    EXPECT_EQ(GameController::LastBattleWonByFaction, stepper.Score().LeadingFaction());
    EXPECT_TRUE(stepper.Ended());
    EXPECT_TRUE(stepper.PlayerHand()->cards.empty());
    EXPECT_TRUE(stepper.AIHand()->cards.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, StepperScriptTest,
    ::testing::Values(
        ScriptCase{"NoSpellsTheOpenersAlternate",
                   {},
                   {"card", "fight", "ack", "card", "fight", "ack"},
                   Lines({begin, aiOpens, playerAnswers, fight, nextTurn, playerOpens, aiAnswers, fight, end})},
        ScriptCase{
            "ScoutTurnsTheOpeningFaceUp",
            {SpellType::Scout},
            {"Scout", "card", "fight", "ack", "card", "fight", "ack"},
            Lines(
                {begin, aiOpens, {"spell Scout"}, playerAnswers, fight, nextTurn, playerOpens, aiAnswers, fight, end})},
        ScriptCase{"TacticsHandsTheSecondOpeningToTheAI",
                   {SpellType::Tactics},
                   {"card", "fight", "ack", "Tactics", "card", "fight", "ack"},
                   Lines({begin,
                          aiOpens,
                          playerAnswers,
                          fight,
                          nextTurn,
                          playerOpens,
                          {"spell Tactics", "forced"},
                          aiOpens,
                          playerAnswers,
                          fight,
                          end})},
        ScriptCase{"DefenseAndWarCryInTurnsOfTheirOwn",
                   {SpellType::Defense, SpellType::WarCry},
                   {"Defense", "card", "fight", "ack", "WarCry", "card", "fight", "ack"},
                   Lines({begin,
                          aiOpens,
                          {"spell Defense"},
                          playerAnswers,
                          fight,
                          nextTurn,
                          playerOpens,
                          {"spell WarCry"},
                          aiAnswers,
                          fight,
                          end})}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(BattleStepperTest, TheDuelsSpellAppliesToItsDuelOnly)
{
    Begin(GameFaction::Hussites, {SpellType::Defense, SpellType::WarCry});
    ASSERT_EQ(Run({"WarCry", "card"}), -1);
    EXPECT_EQ(stepper.ActivatedSpell(), SpellType::WarCry);
    ASSERT_EQ(events.prepared.size(), 1u);
    EXPECT_EQ(events.prepared[0].values.moraleIndex[0], 2) << "the Hussite player's morale is great";
    ASSERT_EQ(Run({"fight", "ack"}), -1);
    EXPECT_FALSE(stepper.ActivatedSpell());
    ASSERT_EQ(Run({"card", "fight"}), -1);
    EXPECT_FALSE(events.prepared[1].activatedSpell);
}

TEST_F(BattleStepperTest, PlacingACardTakesOneCopyOutOfTheHand)
{
    Begin(GameFaction::Crusaders);
    ASSERT_EQ(stepper.PlayerHand()->cards.size(), 2u); // the same definition twice
    EXPECT_EQ(stepper.AIHand()->cards.size(), 1u) << "the AI's opening card has left its hand";
    ASSERT_EQ(Run({"card"}), -1);
    EXPECT_EQ(stepper.PlayerHand()->cards.size(), 1u);
    EXPECT_EQ(stepper.SlotCard(GameFaction::Crusaders), &deck.Of(GameFaction::Crusaders));
    EXPECT_EQ(stepper.SlotCard(GameFaction::Hussites), &deck.Of(GameFaction::Hussites));
}

// A command the rules do not allow now changes nothing and tells nothing.
struct RefusedCase
{
    const char* name;
    std::vector<SpellType> acquired;
    bool placeComputerCards;
    std::vector<std::string> before;
    std::string refused;
};

void PrintTo(const RefusedCase& c, std::ostream* os)
{
    *os << c.name;
}

class StepperRefusesTest : public BattleStepperTest, public ::testing::WithParamInterface<RefusedCase>
{
};

TEST_P(StepperRefusesTest, ChangesNothing)
{
    const RefusedCase& c = GetParam();
    Begin(GameFaction::Hussites, c.acquired, c.placeComputerCards);
    ASSERT_EQ(Run(c.before), -1);
    const std::vector<std::string> told = events.lines;
    const BattleState state = stepper.State();
    const std::size_t playerCards = stepper.PlayerHand()->cards.size();
    const auto opener = GameController::CurrentTurnOpenedBy;

    EXPECT_EQ(Run({c.refused}), 0);
    EXPECT_EQ(events.lines, told);
    EXPECT_EQ(stepper.State(), state);
    EXPECT_EQ(stepper.PlayerHand()->cards.size(), playerCards);
    EXPECT_EQ(GameController::CurrentTurnOpenedBy, opener);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StepperRefusesTest,
    ::testing::Values(
        RefusedCase{"FightBeforeTheDuel", {}, true, {}, "fight"},
        RefusedCase{"AcknowledgeBeforeTheFight", {}, true, {"card"}, "ack"},
        RefusedCase{"FightTwice", {}, true, {"card", "fight"}, "fight"},
        RefusedCase{"AcknowledgeTwice", {}, true, {"card", "fight", "ack", "card", "fight", "ack"}, "ack"},
        RefusedCase{"ACardDuringTheDuel", {}, true, {"card"}, "card"},
        RefusedCase{"ThePlayersCardDuringTheAIsTurn", {}, false, {}, "card"},
        RefusedCase{"ASpellNotAcquired", {SpellType::Scout}, true, {}, "Defense"},
        RefusedCase{"ScoutWhileOpening", {SpellType::Scout}, true, {"card", "fight", "ack"}, "Scout"},
        RefusedCase{"TacticsWhileAnswering", {SpellType::Tactics}, true, {}, "Tactics"},
        RefusedCase{"ASecondSpellInOneTurn", {SpellType::Defense, SpellType::Scout}, true, {"Scout"}, "Defense"},
        RefusedCase{"ASpellAfterTheCard", {SpellType::Defense}, true, {"card"}, "Defense"},
        RefusedCase{"ASpellAfterTacticsInTheSameTurn",
                    {SpellType::Tactics, SpellType::Defense},
                    true,
                    {"card", "fight", "ack", "Tactics"},
                    "Defense"},
        RefusedCase{
            "TheSameSpellTwiceInABattle", {SpellType::Defense}, true, {"Defense", "card", "fight", "ack"}, "Defense"},
        RefusedCase{"AnythingAfterTheEnd", {}, true, {"card", "fight", "ack", "card", "fight", "ack"}, "card"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(BattleStepperTest, TheComputerPlacesOnlyItsChosenCardAndOnlyInItsTurn)
{
    Begin(GameFaction::Hussites, {}, false);
    ASSERT_EQ(stepper.State(), BattleState::AITurn);
    EXPECT_FALSE(stepper.PlaceCard(GameFaction::Crusaders, deck.Of(GameFaction::Hussites)));
    EXPECT_FALSE(stepper.PlaceCard(GameFaction::Unset, deck.Of(GameFaction::Crusaders)));
    EXPECT_TRUE(stepper.PlaceCard(GameFaction::Crusaders, deck.Of(GameFaction::Crusaders)));
    EXPECT_EQ(stepper.State(), BattleState::PlayerTurn);
    EXPECT_FALSE(stepper.PlaceCard(GameFaction::Crusaders, deck.Of(GameFaction::Crusaders))) << "placed already";
}

TEST_F(BattleStepperTest, StartsOnceAndEndsAtOnceOnce)
{
    Begin(GameFaction::Hussites);
    EXPECT_FALSE(stepper.Start());
    ASSERT_EQ(Run({"card"}), -1); // in the middle of a duel
    EXPECT_TRUE(stepper.EndAtOnce(std::pair{1, 5}));
    EXPECT_EQ(stepper.State(), BattleState::Leaving);
    EXPECT_EQ(GameController::LastBattleWonByFaction, GameFaction::Crusaders);
    EXPECT_EQ(events.lines[events.lines.size() - 4], "acknowledged 0 0");
    EXPECT_FALSE(stepper.EndAtOnce(std::pair{5, 1}));
    EXPECT_FALSE(stepper.PressFight()) << "the duel that was under way is over";
    EXPECT_EQ(GameController::LastBattleWonByFaction, GameFaction::Crusaders);
}

/// Strengths below 1 count as 1; the higher wins after that many cycles, equal ones draw. Under
/// Defense only the AI's strength falls.
struct Oracle
{
    GameFaction defeated;
    std::int32_t cycles;
};

Oracle FightOracle(const DuelPreparation& duel, GameFaction player)
{
    const std::int32_t h = std::max(duel.values.strength[0], 1);
    const std::int32_t c = std::max(duel.values.strength[1], 1);
    if (duel.activatedSpell == SpellType::Defense)
        return {GameController::OpposingFaction(player), player == GameFaction::Hussites ? c : h};
    if (h == c) return {GameFaction::Both, h};
    return {h < c ? GameFaction::Hussites : GameFaction::Crusaders, std::min(h, c)};
}

/// Mixed cards, hands of 7.
struct MixedDeck : TestDeck
{
    MixedDeck()
    {
        config.cardsInHand = 7;
        for (GameFaction side : {GameFaction::Hussites, GameFaction::Crusaders})
        {
            const std::string p = side == GameFaction::Hussites ? "h" : "c";
            Add(p + "_melee", side, AttackType::Melee, 3, 2, Distribution::Common);
            Add(p + "_ranged", side, AttackType::RangedOrCavalry, 1, 4, Distribution::Common);
            Add(p + "_heavy", side, AttackType::RangedOrCavalry, 5, 2, Distribution::Uncommon);
            Add(p + "_hero", side, AttackType::Melee, 6, 0, Distribution::Rare);
        }
    }
};

struct SeededCase
{
    const char* name;
    std::uint32_t seed;
    GameFaction player;
    std::vector<std::int32_t> acquired;
};

void PrintTo(const SeededCase& c, std::ostream* os)
{
    *os << c.name;
}

class SeededBattleTest : public GameStateTest, public ::testing::WithParamInterface<SeededCase>
{
};

// Whole battles, the autoplay policy choosing the player's moves: every duel is fought to the
// rule, the score counts the duels, and each turn runs TurnBegin, the opener's turn, the
// answerer's turn, Duel.
TEST_P(SeededBattleTest, EveryDuelFollowsTheRule)
{
    const SeededCase& c = GetParam();
    MixedDeck deck;
    GameController::PlayerFaction = c.player;
    GameController::acquiredSpells = c.acquired;
    Transcript events;
    BattleStepper stepper(events);
    events.stepper = &stepper;
    engine::Random::Seed(c.seed);
    stepper.Deal(deck.config, nullptr);
    ASSERT_TRUE(stepper.Start());
    for (int moves = 0; moves < 100 && !stepper.Ended(); ++moves)
    {
        if (stepper.AwaitingFight())
            ASSERT_TRUE(stepper.PressFight());
        else if (stepper.AwaitingAcknowledgement())
            ASSERT_TRUE(stepper.AcknowledgeResult());
        else
        {
            ASSERT_EQ(stepper.State(), BattleState::PlayerTurn);
            const CardSO* aiCard = stepper.SlotCard(GameController::AIFaction());
            AutoplayView view;
            view.hand = stepper.PlayerHand();
            view.opening = aiCard == nullptr;
            view.aiCardFaceUp = aiCard != nullptr && stepper.ComputerCardFaceUp() ? aiCard : nullptr;
            if (aiCard != nullptr) view.aiCardBack = aiCard->attackType;
            view.castableSpells = stepper.CastableSpells();
            const AutoplayMove move = AutoplayPolicy::Decide(view);
            if (move.spell)
                ASSERT_TRUE(stepper.CastSpell(*move.spell)) << ToText(*move.spell);
            else
                ASSERT_TRUE(stepper.PlaceCard(c.player, *move.card));
        }
    }
    ASSERT_TRUE(stepper.Ended());
    ASSERT_EQ(events.resolved.size(), 7u);
    ScoreValues score;
    for (std::size_t i = 0; i < events.resolved.size(); ++i)
    {
        const Oracle expected = FightOracle(events.prepared[i], c.player);
        const DuelResolution& duel = events.resolved[i];
        EXPECT_EQ(duel.defeated, expected.defeated) << "duel " << i;
        EXPECT_EQ(duel.cycles, expected.cycles) << "duel " << i;
        EXPECT_EQ(events.fights[i].size(), static_cast<std::size_t>(expected.cycles));
        EXPECT_TRUE(events.fights[i].back().last);
        const auto& values = events.prepared[i].values;
        for (std::size_t side = 0; side < 2; ++side)
            EXPECT_EQ(values.strength[side], values.baseStrength[side] + values.moraleIndex[side] - 1);
        score.Increment(duel.scoring);
        EXPECT_EQ(duel.score.HVal, score.HVal);
        EXPECT_EQ(duel.score.CVal, score.CVal);
    }
    EXPECT_EQ(GameController::LastBattleWonByFaction, score.LeadingFaction());

    // Turn by turn: the opener's state follows TurnBegin, the answerer's follows it, then Duel.
    std::vector<std::string> states;
    for (const std::string& line : events.lines)
        if (line.rfind("state ", 0) == 0) states.push_back(line.substr(6));
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i] == "Duel")
        {
            ASSERT_GE(i, 3u);
            EXPECT_NE(states[i - 1], states[i - 2]) << "the answer follows the opening, at " << i;
        }
}

INSTANTIATE_TEST_SUITE_P(Seeds, SeededBattleTest,
                         ::testing::Values(SeededCase{"HussitesSeed1", 1, GameFaction::Hussites, {}},
                                           SeededCase{"CrusadersSeed2", 2, GameFaction::Crusaders, {}},
                                           SeededCase{"HussitesAllSpells", 3, GameFaction::Hussites, {0, 1, 2, 3}},
                                           SeededCase{"CrusadersAllSpells", 4, GameFaction::Crusaders, {0, 1, 2, 3}},
                                           SeededCase{"DefenseOnly", 5, GameFaction::Hussites, {0}}),
                         [](const auto& p) { return std::string(p.param.name); });

} // namespace
