/*
 * Checks the rules of a battle apart from any scene: who opens a turn, which state follows, how
 * scores are counted, when simulated values step in, which spells can be cast, and the log lines.
 * Some rules are functions of their arguments, such as DecideTurnOpener; others read or write the
 * static fields of GameController. Tests of the second kind therefore set the fields they depend
 * on, or call InitializeTurnState, before asking for a result.
 */
#include "engine/log/log.hpp"
#include "game/battle_messages.hpp"
#include "game/battle_rules.hpp"
#include "rules_fixture.hpp"

#include <gtest/gtest.h>

using namespace game_test;

using BattleRulesTest = GameStateTest;

namespace {

/// Openers of `turns` turns from the start of a battle; Tactics is cast in the turns listed.
std::vector<GameOperator> Openers(int turns, std::vector<int> tacticsInTurns = {})
{
    std::vector<GameOperator> openers;
    for (int turn = 1; turn <= turns; ++turn)
    {
        GameOperator opener = BattleRules::BeginTurn();
        // Tactics takes effect only in a listed turn that the player would open; listing a turn
        // the AI opens changes nothing.
        if (opener == GameOperator::Player &&
            std::find(tacticsInTurns.begin(), tacticsInTurns.end(), turn) != tacticsInTurns.end())
        {
            BattleRules::ForceAIToOpenTurn();
            // Forcing the opener changes the static field, not the local copy from BeginTurn, so
            // it is read again.
            opener = *GameController::CurrentTurnOpenedBy;
        }
        openers.push_back(opener);
    }
    return openers;
}

constexpr GameOperator AI = GameOperator::AI;
constexpr GameOperator Player = GameOperator::Player;

} // namespace

TEST_F(BattleRulesTest, OpenersAlternateFromTheAI)
{
    BattleRules::InitializeTurnState();
    EXPECT_EQ(Openers(5), (std::vector{AI, Player, AI, Player, AI}));
}

// Turn 1 goes to the AI. Turn 2 would be the player's, but Tactics hands it to the AI and sets the
// flag. Turn 3 sees an AI opening with the flag set, gives the AI another and clears the flag.
// Turns 4 and 5 alternate again: Player, AI.
TEST_F(BattleRulesTest, TacticsInTheSecondTurnGivesTheAIThreeOpeningsInARow)
{
    BattleRules::InitializeTurnState();
    EXPECT_EQ(Openers(5, {2}), (std::vector{AI, AI, AI, Player, AI}));
    EXPECT_FALSE(GameController::CurrentTurnOpenerOverridden);
}

TEST_F(BattleRulesTest, TacticsInTheLastTurnDoesNotCarryIntoTheNextBattle)
{
    BattleRules::InitializeTurnState();
    // Turn 4 would be the player's, so Tactics applies. No fifth turn follows to use up the flag,
    // and it stays set.
    Openers(4, {4}); // the battle ends right after the forced opening
    ASSERT_TRUE(GameController::CurrentTurnOpenerOverridden);
    GameController::ResetGameState(); // the Summary's way back home keeps the flag
    EXPECT_TRUE(GameController::CurrentTurnOpenerOverridden);

    // This call has to clear the flag, since ResetGameState does not. A flag left over would give
    // the AI a second opening in a row in the new battle.
    BattleRules::InitializeTurnState();
    EXPECT_EQ(Openers(3), (std::vector{AI, Player, AI}));
}

TEST_F(BattleRulesTest, OpenerDecisionTable)
{
    struct Case
    {
        std::optional<GameOperator> last;
        bool overridden;
        GameOperator opener;
        bool overriddenAfter;
    };
    // The flag is used up only when the AI opened last. After a player's opening the AI is next
    // anyway, so the flag remains set for the turn after.
    const Case cases[] = {
        {std::nullopt, false, AI, false}, {Player, false, AI, false}, {AI, false, Player, false}, {AI, true, AI, false},
        {Player, true, AI, true},
    };
    for (const Case& c : cases)
    {
        const auto d = BattleRules::DecideTurnOpener(c.last, c.overridden);
        EXPECT_EQ(d.opener, c.opener);
        EXPECT_EQ(d.overriddenAfter, c.overriddenAfter);
    }
}

TEST_F(BattleRulesTest, NextStates)
{
    // The rule compares the faction that played with PlayerFaction: a card from the player's side
    // passes the turn to the AI, and one from the other side passes it to the player. With the
    // second argument true the duel follows, whoever played.
    GameController::PlayerFaction = GameFaction::Crusaders;
    EXPECT_EQ(BattleRules::NextStateAfterCardPlayed(GameFaction::Crusaders, false), BattleState::AITurn);
    EXPECT_EQ(BattleRules::NextStateAfterCardPlayed(GameFaction::Hussites, false), BattleState::PlayerTurn);
    EXPECT_EQ(BattleRules::NextStateAfterCardPlayed(GameFaction::Crusaders, true), BattleState::Duel);
    EXPECT_EQ(BattleRules::NextStateAfterCardPlayed(GameFaction::Hussites, true), BattleState::Duel);
    // The battle goes on while both counts are above zero; one empty side is enough to end it.
    EXPECT_EQ(BattleRules::NextStateAfterDuel(3, 3), BattleState::TurnBegin);
    EXPECT_EQ(BattleRules::NextStateAfterDuel(0, 0), BattleState::ProceedToSummary);
    EXPECT_EQ(BattleRules::NextStateAfterDuel(0, 1), BattleState::ProceedToSummary);
    EXPECT_EQ(BattleRules::NextStateAfterDuel(1, 0), BattleState::ProceedToSummary);
    EXPECT_EQ(BattleRules::AICardFacing(Player), Facing::Front);
    EXPECT_EQ(BattleRules::AICardFacing(AI), Facing::Back);
}

TEST_F(BattleRulesTest, ScoreAndBattleWinner)
{
    struct Case
    {
        int h, c;
        GameFaction leading;
    };
    // A tie gives Both, even at 0 : 0; Unset is not used for a level score.
    for (const Case& k : {Case{3, 3, GameFaction::Both}, Case{4, 3, GameFaction::Hussites},
                          Case{2, 5, GameFaction::Crusaders}, Case{0, 0, GameFaction::Both}})
        EXPECT_EQ((ScoreValues{k.h, k.c}.LeadingFaction()), k.leading) << k.h << " : " << k.c;

    // Only the two real sides are counted, so five calls end at 1 : 2.
    ScoreValues score;
    score.Increment(GameFaction::Hussites);
    score.Increment(GameFaction::Crusaders);
    score.Increment(GameFaction::Crusaders);
    score.Increment(GameFaction::Unset); // a drawn duel
    score.Increment(GameFaction::Both);
    EXPECT_EQ(score.HVal, 1);
    EXPECT_EQ(score.CVal, 2);
}

// The pair holds the Hussites' score first. A win for the Crusaders and a loss for the Hussites
// are thus the same 1 : 5. Without a side to favour there is no score at all.
TEST_F(BattleRulesTest, InstaWinAndInstaLooseScores)
{
    using Score = std::optional<std::pair<std::int32_t, std::int32_t>>;
    EXPECT_EQ(BattleRules::InstaWinScore(GameFaction::Crusaders), (Score{{1, 5}}));
    EXPECT_EQ(BattleRules::InstaWinScore(GameFaction::Hussites), (Score{{5, 1}}));
    EXPECT_EQ(BattleRules::InstaLooseScore(GameFaction::Hussites), (Score{{1, 5}}));
    EXPECT_EQ(BattleRules::InstaLooseScore(GameFaction::Crusaders), (Score{{5, 1}}));
    EXPECT_EQ(BattleRules::InstaWinScore(GameFaction::Unset), Score{});
    // Ties the pair's order to that of ScoreValues: 1 : 5 read there must also put the Crusaders
    // ahead.
    EXPECT_EQ((ScoreValues{1, 5}.LeadingFaction()), GameFaction::Crusaders);
}

TEST_F(BattleRulesTest, SimulatedValuesAreUsedWhenNoGameIsChosen)
{
    LevelSO skirmish, first;
    skirmish.levelIndex = 0;
    first.levelIndex = 1;
    GameConfigSO config;
    // Two entries make 0 and 1 the valid indices and 2 the first one outside. Position and
    // levelIndex agree here.
    config.levelDatabase = {&skirmish, &first};

    struct Case
    {
        const char* what;
        GameController::GameTypeSelection type;
        GameFaction faction;
        // Optional because 0 is a real level, the skirmish, and cannot stand for "none entered".
        std::optional<std::int32_t> level;
        bool simulated;
    };
    using Type = GameController::GameTypeSelection;
    // Real values are kept only if game type, side and level are all usable; each later row spoils
    // one of the three. The loop writes all three fields for every row, so nothing carries over
    // from the row before.
    const Case cases[] = {
        {"a chosen campaign battle", Type::Campaign, GameFaction::Crusaders, 1, false},
        {"a chosen skirmish", Type::Skirmish, GameFaction::Hussites, 0, false},
        {"no entered level", Type::Skirmish, GameFaction::Hussites, std::nullopt, true},
        {"a level but no faction", Type::Campaign, GameFaction::Unset, 1, true},
        {"a level but no game type", Type::Unset, GameFaction::Hussites, 1, true},
        {"faction Both is no side", Type::Skirmish, GameFaction::Both, 0, true},
        {"a level outside the database", Type::Campaign, GameFaction::Hussites, 2, true},
        {"a negative level", Type::Campaign, GameFaction::Hussites, -1, true},
    };
    for (const Case& c : cases)
    {
        GameController::GameType = c.type;
        GameController::PlayerFaction = c.faction;
        GameController::enteredBattleLevelIndex = c.level;
        EXPECT_EQ(BattleRules::NeedsSimulatedValues(config), c.simulated) << c.what;
    }
    GameController::enteredBattleLevelIndex = 1;
    EXPECT_EQ(BattleRules::CurrentLevel(config), &first);
    // An index outside the database gives null instead of failing, so callers have to check the
    // level.
    GameController::enteredBattleLevelIndex = 2;
    EXPECT_EQ(BattleRules::CurrentLevel(config), nullptr);
}

TEST_F(BattleRulesTest, ApplyingSimulatedValuesWarnsResetsAndFillsTheGame)
{
    // These leftovers make the reset visible: the reached level must fall from 6 to 1 and the list
    // must end up empty. The reset has to happen before the simulated values are stored, or it
    // would wipe them too.
    GameController::reachedCampaignLevelIndex = 6;
    GameController::levelsWhereSpellsAlreadyAcquired = {1};
    // Has to exist before the call below to catch its warning.
    engine::LogCapture log;
    BattleRules::ApplySimulatedValues({GameController::GameTypeSelection::Skirmish, 0, GameFaction::Hussites, {3, 1}});
    EXPECT_EQ(log.Texts(engine::LogLevel::Warning),
              std::vector<std::string>{"Entered Level undefined, are you running scene directly in Editor? Overriding "
                                       "with simulated values."});
    EXPECT_EQ(GameController::GameType, GameController::GameTypeSelection::Skirmish);
    EXPECT_EQ(GameController::enteredBattleLevelIndex, 0);
    EXPECT_EQ(GameController::PlayerFaction, GameFaction::Hussites);
    EXPECT_EQ(GameController::acquiredSpells, (std::vector<std::int32_t>{3, 1}));
    EXPECT_EQ(GameController::reachedCampaignLevelIndex, 1);
    EXPECT_TRUE(GameController::levelsWhereSpellsAlreadyAcquired.empty());
}

TEST_F(BattleRulesTest, SpellCastability)
{
    using Spell = SpellSO::SpellType;
    struct Case
    {
        Spell spell;
        std::optional<GameOperator> openedBy;
        bool castable;
    };
    // Scout needs a turn opened by the AI and Tactics one opened by the player, while Defense and
    // WarCry work with either. Before an opener is known, Scout and Tactics are both refused.
    const Case cases[] = {
        {Spell::Scout, AI, true},      {Spell::Scout, Player, false},       {Spell::Tactics, Player, true},
        {Spell::Tactics, AI, false},   {Spell::Defense, AI, true},          {Spell::Defense, Player, true},
        {Spell::WarCry, Player, true}, {Spell::Scout, std::nullopt, false}, {Spell::Tactics, std::nullopt, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BattleRules::IsSpellCastable(c.spell, c.openedBy), c.castable) << ToText(c.spell);
    EXPECT_TRUE(BattleRules::IsAcquired(Spell::WarCry, {0, 3}));
    EXPECT_FALSE(BattleRules::IsAcquired(Spell::Scout, {0, 3}));
}

TEST(BattleMessages, LinesWordForWord)
{
    // The lines are compared whole, so dashes, spacing and the missing space before "2" in "AI=2"
    // count. CardsRemaining takes the player's number first.
    EXPECT_EQ(BattleMessages::SetGameState(BattleState::TurnBegin), "--- SetGameState to TurnBegin ---");
    EXPECT_EQ(BattleMessages::CardPlayed(GameFaction::Crusaders), "Crusaders played a card.");
    EXPECT_EQ(BattleMessages::CardsRemaining(3, 2), "Cards remaining in Hands: Player=3 AI=2");
    EXPECT_EQ(BattleMessages::AICardDefToPlay("hussites_cepnik"), "AI cardDefToPlay = hussites_cepnik");
    EXPECT_EQ(BattleMessages::AIPickedCard(""), "AI picked to play the cardToPlay= card");
}
