/*
 * Checks the duel count-down on its own with chosen strengths, then the preparation and resolution
 * of a whole duel built from two cards. A count-down is stepped until it is over, then the
 * defeated side, the cycles and the remaining strengths are compared. Preparation adds morale
 * drawn from the engine's shared random generator, so the tests that draw seed it first to make
 * their results repeatable.
 */
#include "engine/core/random.hpp"
#include "game/duel_rules.hpp"
#include "rules_fixture.hpp"

#include <gtest/gtest.h>
#include <set>

using namespace game_test;
using SpellType = SpellSO::SpellType;

namespace {
// Index 0 is the Hussites and index 1 the Crusaders; strengths, cards, morale and the shielded
// index all follow this order.
constexpr std::array<GameFaction, 2> sides{GameFaction::Hussites, GameFaction::Crusaders};
}

TEST(DuelFight, CountDownOutcomes)
{
    struct Case
    {
        const char* what;
        std::array<int, 2> strengths;
        std::optional<std::size_t> shielded;
        GameFaction defeated;
        int cycles;
        std::array<int, 2> final;
    };
    // A cycle takes 1 from each unshielded side, then an unshielded side below 1 falls, so 3
    // against 5 goes 2:4, 1:3, 0:2. The subtraction comes first: a side starting at 0 still uses
    // one cycle and ends at -1.
    const Case cases[] = {
        {"3 against 5: the first side falls after 3 cycles", {3, 5}, {}, GameFaction::Hussites, 3, {0, 2}},
        {"4 against 4: both fall in the fourth cycle", {4, 4}, {}, GameFaction::Both, 4, {0, 0}},
        {"0 against 2: the first side falls at once", {0, 2}, {}, GameFaction::Hussites, 1, {-1, 1}},
        {"1 against 0: both below 1 after one cycle, a draw", {1, 0}, {}, GameFaction::Both, 1, {0, -1}},
        {"6 against 2", {6, 2}, {}, GameFaction::Crusaders, 2, {4, 0}},
        {"shielded 1 against 6: the other falls after 6 cycles", {1, 6}, 0, GameFaction::Crusaders, 6, {1, 0}},
        {"shielded at 0 still cannot fall", {0, 3}, 0, GameFaction::Crusaders, 3, {0, 0}},
        {"shielded second side", {2, 1}, 1, GameFaction::Hussites, 2, {0, 1}},
        {"the unshielded side at -1 falls in the first cycle", {4, -1}, 0, GameFaction::Crusaders, 1, {4, -2}},
    };
    for (const Case& c : cases)
    {
        DuelFight fight(sides, c.strengths, c.shielded);
        // Stops after 100 steps, so a fight that does not end fails the checks below instead of
        // hanging the test.
        int guard = 0;
        while (!fight.Over() && guard++ < 100)
            fight.Step();
        EXPECT_EQ(fight.Defeated(), c.defeated) << c.what;
        EXPECT_EQ(fight.Cycles(), c.cycles) << c.what;
        EXPECT_EQ(fight.Strength(0), c.final[0]) << c.what;
        EXPECT_EQ(fight.Strength(1), c.final[1]) << c.what;
    }
}

TEST(DuelFight, CycleReportsWhichSidesFellAndStopsWhenOver)
{
    DuelFight fight(sides, {1, 2}, std::nullopt);
    const auto first = fight.Step();
    EXPECT_EQ(first.decreased, (std::array{true, true}));
    EXPECT_EQ(first.fell, (std::array{true, false}));
    ASSERT_TRUE(fight.Over());
    const auto after = fight.Step();
    EXPECT_EQ(after.decreased, (std::array{false, false}));
    EXPECT_EQ(fight.Cycles(), 1);
    EXPECT_EQ(fight.Strength(1), 1);

    DuelFight shielded(sides, {3, 2}, 0);
    EXPECT_EQ(shielded.Step().decreased, (std::array{false, true}));
}

TEST(Morale, LevelsStayInBoundsAndAllOccur)
{
    engine::Random::Seed(21);
    int counts[3] = {};
    for (int i = 0; i < 3000; ++i)
    {
        const int level = DuelRules::RollMoraleIndex();
        // These two have to be ASSERTs, since a level out of range would write outside counts in
        // the line that follows.
        ASSERT_GE(level, 0);
        ASSERT_LT(level, DuelRules::moraleLevels);
        ++counts[level];
    }
    // 3000 rolls over three equally likely levels give about 1000 each; the margin of 120 is over
    // four standard deviations of about 26.
    for (int n : counts)
        EXPECT_NEAR(n, 1000, 120);
    EXPECT_EQ(DuelRules::MoraleValue(0), -1);
    EXPECT_EQ(DuelRules::MoraleValue(1), 0);
    EXPECT_EQ(DuelRules::MoraleValue(DuelRules::greatMorale), 1);
}

TEST(DuelRules, PlayersMoraleComesFirstAndWarCryMakesItGreat)
{
    const CardSO a = MakeCard("a", AttackType::Melee, 3, 3);
    const CardSO b = MakeCard("b", AttackType::Melee, 4, 4);
    DuelRules::Setup setup;
    setup.factions = sides;
    setup.cards = {&a, &b};
    setup.playerFaction = GameFaction::Crusaders; // the player's morale card is index 1

    // Takes the two draws by hand, then seeds again with the same number so that Prepare meets the
    // same sequence. The player's level is drawn first although the player is at index 1.
    engine::Random::Seed(99);
    const int firstDraw = engine::Random::Range(0, 3);
    const int secondDraw = engine::Random::Range(0, 3);
    engine::Random::Seed(99);
    const auto p = DuelRules::Prepare(setup);
    EXPECT_EQ(p.moraleOrder, (std::array<std::size_t, 2>{1, 0}));
    EXPECT_EQ(p.moraleIndex[1], firstDraw);
    EXPECT_EQ(p.moraleIndex[0], secondDraw);
    EXPECT_EQ(p.baseStrength, (std::array{3, 4}));
    // Levels 0, 1 and 2 are worth -1, 0 and 1, hence the subtraction: base 3 with a drawn level of
    // 2 gives 4.
    EXPECT_EQ(p.strength[0], 3 + secondDraw - 1);
    EXPECT_EQ(p.strength[1], 4 + firstDraw - 1);

    setup.activatedSpell = SpellType::WarCry;
    std::set<int> aiLevels;
    for (int i = 0; i < 200; ++i)
    {
        const auto w = DuelRules::Prepare(setup);
        EXPECT_EQ(w.moraleIndex[1], DuelRules::greatMorale);
        aiLevels.insert(w.moraleIndex[0]);
    }
    EXPECT_EQ(aiLevels.size(), 3u) << "the AI's morale is still rolled under WarCry";
}

TEST(DuelRules, DefenseWinsEveryDuelForThePlayerAndNeverDraws)
{
    const CardSO weak = MakeCard("weak", AttackType::Melee, 1, 1);
    const CardSO strong = MakeCard("strong", AttackType::Melee, 6, 6);
    DuelRules::Setup setup;
    setup.factions = sides;
    setup.cards = {&weak, &strong};
    setup.playerFaction = GameFaction::Hussites;
    setup.activatedSpell = SpellType::Defense;
    engine::Random::Seed(7);
    for (int i = 0; i < 300; ++i)
    {
        const auto outcome = DuelRules::Resolve(setup);
        EXPECT_EQ(outcome.defeated, GameFaction::Crusaders);
        EXPECT_EQ(outcome.scoring, GameFaction::Hussites);
        EXPECT_EQ(outcome.finalStrength[0], outcome.preparation.strength[0]) << "the player's strength never falls";
        // Only the opponent counts down, from 5, 6 or 7 after morale, so the cycles equal its
        // strength; the player stands at 0 to 2 and is shielded.
        EXPECT_EQ(outcome.cycles, std::max(outcome.preparation.strength[1], 1));
    }
}

TEST(DuelRules, OutcomeIsTheHigherStrengthCountingBelowOneAsOne)
{
    // Every base pair 0..6 under every morale pair: the count-down equals the closed rule.
    engine::Random::Seed(1);
    for (int x = 0; x <= 6; ++x)
        for (int y = 0; y <= 6; ++y)
            for (int mx = -1; mx <= 1; ++mx)
                for (int my = -1; my <= 1; ++my)
                {
                    DuelFight fight(sides, {x + mx, y + my}, std::nullopt);
                    while (!fight.Over())
                        fight.Step();
                    // A strength of 1, 0 or -1 falls in the first cycle, so all three count as 1:
                    // 0 against -1 is a draw after one cycle, and 5 against 3 ends after three.
                    const int a = std::max(x + mx, 1), b = std::max(y + my, 1);
                    const GameFaction expected = a > b   ? GameFaction::Crusaders
                                                 : a < b ? GameFaction::Hussites
                                                         : GameFaction::Both;
                    EXPECT_EQ(fight.Defeated(), expected) << x + mx << " vs " << y + my;
                    EXPECT_EQ(fight.Cycles(), std::min(a, b));
                }
}

TEST(DuelRules, ADrawScoresNobody)
{
    const CardSO a = MakeCard("a", AttackType::Melee, 9, 9);
    DuelRules::Setup setup;
    setup.factions = sides;
    setup.cards = {&a, &a};
    setup.playerFaction = GameFaction::Hussites;
    setup.activatedSpell = SpellType::WarCry;
    engine::Random::Seed(2);
    // WarCry gives the player 10, and the other side gets 8, 9 or 10 from the same card, so a draw
    // needs its top morale roll. The flag makes the test fail if no such roll came up.
    bool sawDraw = false;
    for (int i = 0; i < 100; ++i)
    {
        const auto outcome = DuelRules::Resolve(setup);
        if (outcome.defeated == GameFaction::Both)
        {
            sawDraw = true;
            EXPECT_EQ(outcome.scoring, GameFaction::Unset);
        }
        else
            EXPECT_EQ(outcome.defeated, GameFaction::Crusaders) << "with great morale the player never loses here";
    }
    EXPECT_TRUE(sawDraw);
}
