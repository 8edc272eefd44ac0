/*
 * Plays whole battles through BattleSimulation::Play and checks the SimulatedBattle record it
 * fills in: the duels, the spells cast, the score and the winner. The random generator and the
 * GameController fields are shared by the whole process, so a test seeds the generator before it
 * plays. One test turns runs into text to compare them, another checks turn rules over many
 * battles, and the last plants a stale opener override first.
 */
#include "engine/core/random.hpp"
#include "game/battle_simulation.hpp"
#include "rules_fixture.hpp"

#include <algorithm>
#include <gtest/gtest.h>

using namespace game_test;
using SpellType = SpellSO::SpellType;

namespace {

/// Two factions with mixed cards, heaps of 9 entries each, hands of 7.
struct SimulationDeck : TestDeck
{
    SimulationDeck()
    {
        config.cardsInHand = 7;
        for (GameFaction side : {GameFaction::Hussites, GameFaction::Crusaders})
        {
            // The prefix keeps card names distinct between the sides, so the text record built
            // from names tells h_melee from c_melee.
            const std::string p = side == GameFaction::Hussites ? "h" : "c";
            Add(p + "_melee", side, AttackType::Melee, 3, 2, Distribution::Common);
            Add(p + "_ranged", side, AttackType::RangedOrCavalry, 1, 4, Distribution::Common);
            Add(p + "_heavy", side, AttackType::RangedOrCavalry, 5, 2, Distribution::Uncommon);
            Add(p + "_hero", side, AttackType::Melee, 6, 3, Distribution::Rare);
        }
    }
};

/// Everything a run of battles decided, as text, to compare two runs.
std::string RunBattles(const GameConfigSO& config, std::uint32_t seed, int battles)
{
    engine::Random::Seed(seed);
    std::string record;
    // One record is reused for all battles of the run, so Play has to clear the duels and spells
    // of the battle before.
    SimulatedBattle battle;
    for (int i = 0; i < battles; ++i)
    {
        BattleSimulation::Setup setup;
        setup.playerFaction = i % 2 ? GameFaction::Crusaders : GameFaction::Hussites;
        setup.acquiredSpells = {0, 1, 2, 3};
        // Cuts the list to 0 to 4 spells in turn: battle 3 keeps {0, 1, 2}, battle 4 keeps all
        // four, battle 5 has none again.
        setup.acquiredSpells.resize(static_cast<std::size_t>(i % 5));
        BattleSimulation::Play(config, setup, battle);
        record += ToText(battle.winner) + ":";
        for (const SimulatedDuel& d : battle.duels)
            record += d.playerCard->name + "/" + d.aiCard->name + "/" + ToText(d.defeated) + ",";
        for (SpellType s : battle.spellsCast)
            record += ToText(s);
        record += "\n";
    }
    return record;
}

} // namespace

using BattleSimulationTest = GameStateTest;

TEST_F(BattleSimulationTest, SameSeedSameBattles)
{
    SimulationDeck deck;
    const std::string first = RunBattles(deck.config, 1234, 300);
    const std::string second = RunBattles(deck.config, 1234, 300);
    EXPECT_EQ(first, second);
    // Without this check a record that ignored the seed would pass the comparison above.
    EXPECT_NE(first, RunBattles(deck.config, 4321, 300));
}

TEST_F(BattleSimulationTest, BattlesFollowTheTurnRules)
{
    SimulationDeck deck;
    engine::Random::Seed(77);
    SimulatedBattle battle;
    int defenseDuels = 0;
    for (int i = 0; i < 400; ++i)
    {
        BattleSimulation::Setup setup;
        setup.playerFaction = i % 2 ? GameFaction::Crusaders : GameFaction::Hussites;
        // Together with i % 2 this gives both factions battles with and without spells: 0 and 1
        // play without, 2 and 3 with all four.
        if (i % 4 >= 2) setup.acquiredSpells = {3, 0, 2, 1};
        BattleSimulation::Play(deck.config, setup, battle);

        ASSERT_EQ(battle.duels.size(), 7u) << "one duel per card of a hand";
        EXPECT_EQ(battle.score.LeadingFaction(), battle.winner);
        EXPECT_EQ(GameController::LastBattleWonByFaction, battle.winner);
        // A drawn duel scores for nobody, so the sum may stay below the seven duels.
        EXPECT_LE(battle.score.HVal + battle.score.CVal, 7);
        EXPECT_EQ(battle.duels[0].openedBy, GameOperator::AI) << "the AI opens every battle";

        // Sorted as a copy, because adjacent_find sees a repeated spell only when equal values are
        // neighbours.
        auto cast = battle.spellsCast;
        std::sort(cast.begin(), cast.end());
        EXPECT_EQ(std::adjacent_find(cast.begin(), cast.end()), cast.end()) << "each spell at most once";
        if (setup.acquiredSpells.empty())
        {
            EXPECT_TRUE(cast.empty());
        }

        // Without Tactics the openers alternate; a forced opening only repeats the AI.
        int playerOpenings = 0;
        for (std::size_t d = 0; d < battle.duels.size(); ++d)
        {
            const SimulatedDuel& duel = battle.duels[d];
            EXPECT_EQ(duel.playerCard->faction, setup.playerFaction);
            EXPECT_EQ(duel.aiCard->faction, GameController::OpposingFaction(setup.playerFaction));
            playerOpenings += duel.openedBy == GameOperator::Player;
            if (d > 0 && battle.duels[d - 1].openedBy == GameOperator::Player)
            {
                EXPECT_EQ(duel.openedBy, GameOperator::AI);
            }
            if (duel.activatedSpell == SpellType::Defense)
            {
                ++defenseDuels;
                // Defense belongs to the player, so the AI's side must lose that duel whatever the
                // strengths.
                EXPECT_EQ(duel.defeated, GameController::OpposingFaction(setup.playerFaction));
            }
        }
        const bool tactics = std::find(cast.begin(), cast.end(), SpellType::Tactics) != cast.end();
        // Seven alternating turns starting with the AI leave the player turns 2, 4 and 6. Tactics
        // hands one of these to the AI and the AI opens the next turn as well, so forcing turn 2
        // leaves the player 4 and 6.
        EXPECT_EQ(playerOpenings, tactics ? 2 : 3);
    }
    // Shows that the Defense check inside the loop really ran, since it is skipped in duels
    // without that spell.
    EXPECT_GT(defenseDuels, 100);
}

TEST_F(BattleSimulationTest, StartsEveryBattleWithoutAPendingOverride)
{
    SimulationDeck deck;
    // Leftovers as an earlier battle could leave them. If Play kept the flag, the AI would open
    // the second duel too.
    GameController::CurrentTurnOpenerOverridden = true;
    GameController::CurrentTurnOpenedBy = GameOperator::AI;
    engine::Random::Seed(5);
    SimulatedBattle battle;
    BattleSimulation::Play(deck.config, {GameFaction::Hussites, {}}, battle);
    ASSERT_GE(battle.duels.size(), 2u);
    EXPECT_EQ(battle.duels[1].openedBy, GameOperator::Player);
}
