// balance: plays battles on the game's rules alone (dealing, the strength rule, the AI's choice,
// morale, the duel rule, spells), the autoplay policy against the AI, and prints the win rates.
#include "balance_stats.hpp"
#include "engine/core/random.hpp"
#include "engine/log/log.hpp"
#include "game/battle_simulation.hpp"
#include "game/game_content.hpp"

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <iostream>

using GameFaction = GameController::GameFaction;

namespace {

/// The number of spells a campaign player holds on entering a level: one per spell-granting level
/// before it. The Skirmish level holds none.
std::size_t SpellsHeldOnEntering(const GameConfigSO& config, std::size_t level)
{
    std::size_t held = 0;
    for (std::size_t i = GameController::initialLevelIndex; i < level && i < config.levelDatabase.size(); ++i)
        held += config.levelDatabase[i]->unlocksSpell;
    return std::min<std::size_t>(held, GameController::spellCount);
}

/// The spells a campaign player holds after `count` spell-granting levels: one each, in the order
/// the spells are listed (Defense, Scout, Tactics, WarCry), so every run measures the same hands.
std::vector<std::int32_t> SpellsInOrder(std::size_t count)
{
    std::vector<std::int32_t> spells;
    for (std::size_t i = 0; i < count && i < std::size_t(GameController::spellCount); ++i)
        spells.push_back(std::int32_t(i));
    return spells;
}

} // namespace

int main(int argc, char** argv)
{
    CLI::App app{"Plays battles on the game's rules and prints win rates by faction, card and level"};
    std::uint64_t battles = 100000;
    std::uint32_t seed = 1;
#ifdef CHALICE_CONTENT_DIR
    std::string contentDir = CHALICE_CONTENT_DIR;
#else
    std::string contentDir;
#endif
    app.add_option("--battles", battles, "Number of battles")->check(CLI::PositiveNumber);
    app.add_option("--seed", seed, "Seed of the shared random generator");
    app.add_option("--content-dir", contentDir, "The built content folder")->required(contentDir.empty());
    std::uint64_t duelsPerCard = 20000;
    app.add_option("--duels-per-card", duelsPerCard, "Duels of each card against the other heap")
        ->check(CLI::PositiveNumber);
    std::int32_t onlyLevel = -1;
    app.add_option("--level", onlyLevel, "Play only this level (default: every level in turn)");
    bool check = false;
    app.add_flag("--check", check,
                 "Fail unless the factions are within 2 points, every card wins 30 to 70 % of its duels (a Rare "
                 "up to 80 %) and every campaign level lies within 5 points of a straight fall from 65 % to 45 %, "
                 "none won more often than the one before by over 1 point");
    CLI11_PARSE(app, argc, argv);

    const GameContentLoad load = GameContent::Load(contentDir);
    if (!load) return 1; // the loader has logged the fault
    const GameConfigSO& config = load.content->gameConfig();
    const std::size_t levels = config.levelDatabase.size();
    if (onlyLevel >= std::int32_t(levels))
    {
        std::cerr << "--level " << onlyLevel << ": the level database holds " << levels << " levels\n";
        return 1;
    }

    engine::Random::Seed(seed);
    BalanceStats stats(config);
    SimulatedBattle battle;
    BattleSimulation::Setup setup;

    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto nextProgress = start + std::chrono::seconds(1);
    for (std::uint64_t i = 0; i < battles; ++i)
    {
        const std::size_t level = onlyLevel >= 0 ? std::size_t(onlyLevel) : std::size_t(i % levels);
        const std::uint64_t round = onlyLevel >= 0 ? i : i / levels;
        setup.playerFaction = round % 2 == 0 ? GameFaction::Hussites : GameFaction::Crusaders;
        const std::size_t held = SpellsHeldOnEntering(config, level);
        setup.acquiredSpells = SpellsInOrder(held);
        setup.level = config.levelDatabase[level];
        BattleSimulation::Play(config, setup, battle);
        stats.Add(battle, setup.playerFaction, std::int32_t(level), held);
        if ((i & 1023) == 0 && Clock::now() >= nextProgress)
        {
            std::fprintf(stderr, "progress: %llu / %llu battles (%.0f %%)\n", static_cast<unsigned long long>(i),
                         static_cast<unsigned long long>(battles), 100.0 * double(i) / double(battles));
            nextProgress += std::chrono::seconds(1);
        }
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    stats.MeasureCardDuels(duelsPerCard);

    std::cout << "balance: seed " << seed << ", content " << contentDir << "\n";
    stats.Print(std::cout);
    char speed[96];
    std::snprintf(speed, sizeof speed, "\nspeed: %.0f battles per second on one core (%.3f s)\n",
                  seconds > 0 ? double(battles) / seconds : 0.0, seconds);
    std::cout << speed;
    if (!check) return 0;
    const auto faults = stats.Faults({});
    for (const std::string& fault : faults)
        std::cout << "balance: " << fault << "\n";
    std::cout << (faults.empty() ? "balance: on target\n" : "balance: off target\n");
    return faults.empty() ? 0 : 1;
}
