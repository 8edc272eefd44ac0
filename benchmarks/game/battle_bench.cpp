// The rule work of one battle (dealing, turns, the AI, the autoplay policy, spells, duels) on the
// shipped content, and of one duel; printed as battles and duels per second.
#include "engine/core/random.hpp"
#include "engine/log/log.hpp"
#include "game/battle_simulation.hpp"
#include "game/duel_rules.hpp"
#include "game/game_content.hpp"

#include <benchmark/benchmark.h>

namespace {

const GameContent* Content()
{
#ifdef CHALICE_CONTENT_DIR
    static const GameContentLoad load = GameContent::Load(CHALICE_CONTENT_DIR);
    return load.content.get();
#else
    return nullptr;
#endif
}

void OneBattle(benchmark::State& state, std::vector<std::int32_t> spells)
{
    const GameContent* content = Content();
    if (content == nullptr)
    {
        state.SkipWithError("the built content folder is not available");
        return;
    }
    engine::Random::Seed(1);
    SimulatedBattle battle;
    BattleSimulation::Setup setup;
    setup.acquiredSpells = std::move(spells);
    std::uint64_t i = 0;
    for (auto _ : state)
    {
        setup.playerFaction =
            (i++ & 1) ? GameController::GameFaction::Crusaders : GameController::GameFaction::Hussites;
        BattleSimulation::Play(content->gameConfig(), setup, battle);
        benchmark::DoNotOptimize(battle.winner);
    }
    state.counters["battles_per_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_BattleWithoutSpells(benchmark::State& state)
{
    OneBattle(state, {});
}
BENCHMARK(BM_BattleWithoutSpells);

void BM_BattleWithAllSpells(benchmark::State& state)
{
    OneBattle(state, {0, 1, 2, 3});
}
BENCHMARK(BM_BattleWithAllSpells);

void BM_Duel(benchmark::State& state)
{
    const GameContent* content = Content();
    if (content == nullptr)
    {
        state.SkipWithError("the built content folder is not available");
        return;
    }
    const auto& cards = content->gameConfig().cardDatabase;
    engine::Random::Seed(2);
    DuelRules::Setup setup;
    setup.playerFaction = GameController::GameFaction::Hussites;
    std::size_t i = 0;
    for (auto _ : state)
    {
        setup.cards = {cards[i % 9], cards[9 + (i / 9) % 9]};
        ++i;
        benchmark::DoNotOptimize(DuelRules::Resolve(setup).defeated);
    }
    state.counters["duels_per_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Duel);

} // namespace

BENCHMARK_MAIN();
