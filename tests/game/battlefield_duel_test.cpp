#include "engine/core/random.hpp"
#include "game/duel_rules.hpp"
#include "tests/game/battle_scene_fixture.hpp"

#include <gtest/gtest.h>

namespace game_test {
namespace {

using SpellType = SpellSO::SpellType;

// One duel with everything that decides it, and the outcome it must give.
struct DuelCase
{
    const char* name;
    int player; // the Hussite player's card strength
    int ai;
    int playerMorale; // forced levels 0..2
    int aiMorale;
    std::optional<SpellType> spell;
    GameFaction defeated;
    // Fight cycles until a side is down, which also sets how long the fight takes.
    int cycles;
    int hVal;
    int cVal;
};

inline void PrintTo(const DuelCase& c, std::ostream* os)
{
    *os << c.name;
}

class DuelSequenceTest : public BattleSceneTest, public ::testing::WithParamInterface<DuelCase>
{
  protected:
    /// Starts a battle whose player (Hussites) answers the AI's opening; the duel is under way.
    void StartDuel(const DuelCase& c)
    {
        UseStrengths(c.player, c.ai);
        ChooseGame(GameFaction::Hussites);
        if (c.spell) GameController::acquiredSpells = {static_cast<std::int32_t>(*c.spell)};
        StartBattle();
        if (c.spell)
        {
            t.battlefield->ActivateNonInstantSpell(*c.spell == SpellType::Defense ? defense : warCry);
            ASSERT_EQ(t.battlefield->ActivatedSpell(), c.spell);
        }
        SeedForMorale(c.spell == SpellType::WarCry ? 2 : c.playerMorale, c.aiMorale, c.spell == SpellType::WarCry);
        PlayPlayerCard();
    }
};

TEST_P(DuelSequenceTest, FightsToTheRuleAndScores)
{
    const DuelCase& c = GetParam();
    StartDuel(c);
    ASSERT_EQ(t.battle->state, BattleState::Duel);
    EXPECT_FALSE(t.drag->active);
    ASSERT_TRUE(host->StepUntil([&] { return t.battlefield->WaitingForFightButton(); }));
    // Both cards revealed, strengths shown, the player's morale first.
    EXPECT_EQ(AISlot()->DroppedCard()->CurrentFacing(), Facing::Front);
    EXPECT_EQ(t.strengthH->shown.front(), c.player);
    EXPECT_EQ(t.strengthC->shown.front(), c.ai);
    EXPECT_EQ(PlayerMorale()->history, std::vector{c.spell == SpellType::WarCry ? 2 : c.playerMorale});
    EXPECT_EQ(AIMorale()->history, std::vector{c.aiMorale}) << "the AI's morale is rolled, also under WarCry";
    EXPECT_EQ(t.fightButton->shows, 1);
    EXPECT_EQ(t.fightButton->hides, 0);

    t.battlefield->FightButtonDown();
    const double pressed = host->time().time;
    ASSERT_TRUE(host->StepUntil([&] { return t.fightButton->hides == 1; }));
    ASSERT_TRUE(host->StepUntil([&] { return t.result->shown.has_value(); }));
    const double took = host->time().time - pressed;
    const double expected = Battlefield::fightCycleWait * c.cycles;
    // Each wait ends on a frame boundary: at most one frame late per wait, plus the frame that sees the press.
    EXPECT_NEAR(took, expected + 0.5 * (c.cycles + 1) / 60.0, 0.5 * (c.cycles + 1) / 60.0 + 1e-6)
        << "0.334 s to the first cycle, then 0.334 s per further cycle";

    EXPECT_EQ(*t.result->shown, c.defeated);
    EXPECT_EQ(t.score->HVal(), c.hVal);
    EXPECT_EQ(t.score->CVal(), c.cVal);
    EXPECT_EQ(t.score->pulses, 1);
    if (c.spell == SpellType::Defense)
    {
        EXPECT_EQ(t.strengthH->Strength(), c.player);
    }
    EXPECT_FALSE(PlayerMorale()->MoraleIndex()) << "the morale cards forget their levels after the button";

    t.battlefield->ResultAcknowledged();
    host->StepFrames(2);
    EXPECT_EQ(t.strengthH->Strength(), -1);
    EXPECT_EQ(PlayerSlot()->DroppedCard(), nullptr);
    EXPECT_FALSE(t.battlefield->ActivatedSpell());
    EXPECT_NE(t.battle->state, BattleState::Duel);
}

// Level 1 changes nothing, so 3 against 5 falls after three cycles with 2 left on the other side.
// Level 0 takes one away: 1 against 1 becomes 1 against 0, and both are down after the first
// cycle, a draw. With War Cry 3 rises to 4 while 5 drops to 4, which draws after four.
INSTANTIATE_TEST_SUITE_P(
    Cases, DuelSequenceTest,
    ::testing::Values(DuelCase{"ThreeAgainstFive", 3, 5, 1, 1, {}, GameFaction::Hussites, 3, 0, 1},
                      DuelCase{"FourAgainstFourDraws", 4, 4, 1, 1, {}, GameFaction::Both, 4, 0, 0},
                      DuelCase{"OneAgainstZeroDraws", 1, 1, 1, 0, {}, GameFaction::Both, 1, 0, 0},
                      DuelCase{"ZeroAgainstTwoFallsAtOnce", 1, 2, 0, 1, {}, GameFaction::Hussites, 1, 0, 1},
                      DuelCase{"DefenseOneAgainstSix", 1, 6, 1, 1, SpellType::Defense, GameFaction::Crusaders, 6, 1, 0},
                      DuelCase{"WarCryMakesFourAgainstFour", 3, 5, 0, 0, SpellType::WarCry, GameFaction::Both, 4, 0,
                               0}),
    [](const auto& p) { return std::string(p.param.name); });

class DuelWaitTest : public BattleSceneTest
{
};

TEST_F(DuelWaitTest, PressesBeforeTheirWaitDoNotCount)
{
    UseStrengths(3, 3);
    ChooseGame(GameFaction::Hussites);
    StartBattle();
    PlayPlayerCard();
    // Neither wait has begun yet, so both presses must be lost rather than kept for later.
    t.battlefield->FightButtonDown();
    t.battlefield->ResultAcknowledged();
    // Well past the 2.5 s the sequence needs to reach the button, so a remembered press would have
    // started the fight by now.
    host->StepSeconds(4.0);
    EXPECT_TRUE(t.battlefield->WaitingForFightButton());
    EXPECT_FALSE(t.result->shown);

    t.battlefield->FightButtonDown();
    t.battlefield->ResultAcknowledged(); // still before the result
    ASSERT_TRUE(host->StepUntil([&] { return t.result->shown.has_value(); }));
    // An acknowledgement remembered from before the result would have ended the duel within this
    // time.
    host->StepSeconds(2.0);
    EXPECT_TRUE(t.battlefield->WaitingForAcknowledgement());
    EXPECT_EQ(t.battle->state, BattleState::Duel);
}

// Strengths appear at 0.5 s, the player's morale at 1.5 s, the AI's at 2.0 s, and the button wait
// starts at 2.5 s. The tolerance grows from two to five frames because the waits in between can
// each end a little late.
TEST_F(DuelWaitTest, TheSequenceStepsHalfSecondsUpToTheButton)
{
    UseStrengths(3, 3);
    ChooseGame(GameFaction::Hussites);
    StartBattle();
    const double start = host->time().time;
    PlayPlayerCard();
    ASSERT_TRUE(host->StepUntil([&] { return !t.strengthH->shown.empty(); }));
    EXPECT_NEAR(host->time().time - start, 0.5, 2.0 / 60.0);
    ASSERT_TRUE(host->StepUntil([&] { return PlayerMorale()->MoraleIndex().has_value(); }));
    EXPECT_NEAR(host->time().time - start, 1.5, 3.0 / 60.0);
    EXPECT_FALSE(AIMorale()->MoraleIndex());
    ASSERT_TRUE(host->StepUntil([&] { return AIMorale()->MoraleIndex().has_value(); }));
    EXPECT_NEAR(host->time().time - start, 2.0, 4.0 / 60.0);
    ASSERT_TRUE(host->StepUntil([&] { return t.battlefield->WaitingForFightButton(); }));
    EXPECT_NEAR(host->time().time - start, 2.5, 5.0 / 60.0);
}

struct SeededDuel
{
    const char* name;
    std::uint32_t seed;
    std::optional<SpellType> spell;
};

inline void PrintTo(const SeededDuel& c, std::ostream* os)
{
    *os << c.name;
}

class DuelAgreesWithRulesTest : public BattleSceneTest, public ::testing::WithParamInterface<SeededDuel>
{
};

TEST_P(DuelAgreesWithRulesTest, SameSeedSameOutcome)
{
    const SeededDuel& c = GetParam();
    UseStrengths(3, 4);
    ChooseGame(GameFaction::Crusaders);
    if (c.spell) GameController::acquiredSpells = {static_cast<std::int32_t>(*c.spell)};
    StartBattle();
    if (c.spell)
    {
        t.battlefield->ActivateNonInstantSpell(*c.spell == SpellType::Defense ? defense : warCry);
        ASSERT_EQ(t.battlefield->ActivatedSpell(), c.spell);
    }

    DuelRules::Setup setup;
    setup.factions = {GameFaction::Hussites, GameFaction::Crusaders};
    setup.cards = {AISlot()->DroppedCard()->CardDef(), PlayerCardInHand()->CardDef()};
    setup.playerFaction = GameFaction::Crusaders;
    setup.activatedSpell = c.spell;
    engine::Random::Seed(c.seed);
    const DuelRules::Outcome rules = DuelRules::Resolve(setup);

    engine::Random::Seed(c.seed); // the duel's morale is rolled as the second card is placed
    PlayPlayerCard();
    ASSERT_TRUE(host->StepUntil([&] { return t.battlefield->WaitingForFightButton(); }));
    EXPECT_EQ(t.strengthH->Strength(), rules.preparation.strength[0]);
    EXPECT_EQ(t.strengthC->Strength(), rules.preparation.strength[1]);
    t.battlefield->FightButtonDown();
    ASSERT_TRUE(host->StepUntil([&] { return t.result->shown.has_value(); }));
    EXPECT_EQ(*t.result->shown, rules.defeated);
    EXPECT_EQ(t.strengthH->Strength(), rules.finalStrength[0]);
    EXPECT_EQ(t.strengthC->Strength(), rules.finalStrength[1]);
}

// Two plain duels and one for each lasting spell, since a spell changes what is rolled or how the
// fight runs.
INSTANTIATE_TEST_SUITE_P(Seeds, DuelAgreesWithRulesTest,
                         ::testing::Values(SeededDuel{"Seed1", 1, {}}, SeededDuel{"Seed7", 7, {}},
                                           SeededDuel{"Seed3WarCry", 3, SpellType::WarCry},
                                           SeededDuel{"Seed9Defense", 9, SpellType::Defense}),
                         [](const auto& p) { return std::string(p.param.name); });

} // namespace
} // namespace game_test
