// balance: plays battles on the game's rules alone (dealing, the strength rule, the AI's choice,
// morale, the duel rule, spells), the autoplay policy against the AI, and prints the win rates.
#include "balance_stats.hpp"
#include "engine/core/random.hpp"
#include "engine/log/log.hpp"
#include "game/battle_simulation.hpp"
#include "game/game_content.hpp"

#include <CLI/CLI.hpp>
#include <array>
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

/// The player picks spells in the campaign; the tool picks `count` of the four at random.
std::vector<std::int32_t> RandomSpells(std::size_t count)
{
    std::array<std::int32_t, 4> all{0, 1, 2, 3};
    for (int i = 3; i > 0; --i)
        std::swap(all[std::size_t(i)], all[std::size_t(engine::Random::Range(0, i + 1))]);
    return {all.begin(), all.begin() + static_cast<long>(count)};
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
    CLI11_PARSE(app, argc, argv);

    const GameContentLoad load = GameContent::Load(contentDir);
    if (!load) return 1; // the loader has logged the fault
    const GameConfigSO& config = load.content->gameConfig();
    const std::size_t levels = config.levelDatabase.size();

    engine::Random::Seed(seed);
    BalanceStats stats(config);
    SimulatedBattle battle;
    BattleSimulation::Setup setup;

    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto nextProgress = start + std::chrono::seconds(1);
    for (std::uint64_t i = 0; i < battles; ++i)
    {
        const std::size_t level = std::size_t(i % levels);
        setup.playerFaction = (i / levels) % 2 == 0 ? GameFaction::Hussites : GameFaction::Crusaders;
        const std::size_t held = SpellsHeldOnEntering(config, level);
        setup.acquiredSpells = RandomSpells(held);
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

    std::cout << "balance: seed " << seed << ", content " << contentDir << "\n";
    stats.Print(std::cout);
    char speed[96];
    std::snprintf(speed, sizeof speed, "\nspeed: %.0f battles per second on one core (%.3f s)\n",
                  seconds > 0 ? double(battles) / seconds : 0.0, seconds);
    std::cout << speed;
    return 0;
}
