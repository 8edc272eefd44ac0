// One whole frame of the battle scene in a real window: the full layout with the real battle
// logic, both hands dealt and the player's turn waiting (cards levitating, slot lit), drawn and
// presented through the platform's renderer. Run it with SDL_VIDEODRIVER=offscreen (set here when
// unset) so no display is needed; 1280x720 and the phone size 800x450.
#include "battle_view/battle_scene.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/scene_manager.hpp"
#include "engine/core/world.hpp"
#include "engine/log/log.hpp"
#include "engine/platform/standard_subsystems.hpp"
#include "engine/render/renderer.hpp"
#include "game/battle.hpp"
#include "game/battle_logic_components.hpp"
#include "game/game_content.hpp"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

struct WindowedBattle
{
    engine::EngineConfig config;
    std::unique_ptr<engine::Engine> engine;
    engine::StandardSubsystems subsystems;

    /// False with a reason when the window or the content is not available.
    bool Open(int width, int height, std::string& why)
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        engine::Log::SetStderrEnabled(false);
        config.width = width;
        config.height = height;
        config.seed = 1;
#ifdef CHALICE_CONTENT_DIR
        config.contentDir = CHALICE_CONTENT_DIR;
#endif
        config.dataDir = (std::filesystem::temp_directory_path() / "chalice_battle_frame_bench").string();
        engine = std::make_unique<engine::Engine>(config);
        if (!engine::AddStandardSubsystems(*engine, {}, subsystems))
        {
            why = "no window (SDL_VIDEODRIVER=offscreen)";
            return false;
        }
        if (GameContent::Shared() == nullptr)
        {
            why = "the built content folder is not available";
            return false;
        }
        GameController::ResetGameState();
        engine::SceneManager& scenes = engine->scenes();
        RegisterBattleScene(scenes, RegisterBattleLogicComponents);
        scenes.Register("4 Summary", [](engine::World& world) { world.CreateObject("Summary placeholder"); });
        scenes.LoadScene(battleSceneName);
        // The deal, then the player's turn settled; fixed steps keep the run repeatable.
        for (int i = 0; i < 600; ++i)
        {
            engine->Step(1.0f / 60.0f);
            if (Battle::instance && Battle::instance->state == BattleState::PlayerTurn) break;
        }
        for (int i = 0; i < 90; ++i)
            engine->Step(1.0f / 60.0f);
        if (!Battle::instance || Battle::instance->state != BattleState::PlayerTurn)
        {
            why = "the battle did not reach the player's turn";
            return false;
        }
        return true;
    }
};

void BM_BattleFrameInWindow(benchmark::State& state)
{
    WindowedBattle battle;
    std::string why;
    if (!battle.Open(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), why))
    {
        state.SkipWithError(why.c_str());
        return;
    }
    for (auto _ : state)
        battle.engine->Step(1.0f / 60.0f);
    const auto& frame = battle.subsystems.renderer->LastFrame();
    state.counters["renderables"] = frame.renderables;
    state.counters["drawCalls"] = frame.drawCalls;
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BattleFrameInWindow)->Args({1280, 720})->Args({800, 450})->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
