// The whole game autoplayed from its first scene, as `chalice --autoplay` runs it:
// - a headless campaign for CHALICE_BENCH_GAME_SECONDS of game time (600 unless set), every frame
//   rasterised by the headless device's software renderer; frame time percentiles (Step plus the
//   rasterising), the worst frame after the first second and the process's peak RSS.
//   Targets: p99 under 16.7 ms, no frame over 33 ms after start-up, peak RSS at most 48 MiB; the
//   worst frame is also given in main-thread CPU time, which a busy machine inflates far less.
// - one autoplayed Skirmish battle headless, from the battle scene's load to the Summary.
// - a whole frame in a window (SDL's offscreen driver when there is no display), drawn and presented
//   while the autoplayer plays on.
// The campaign runs first so that the peak RSS it reports is its own.
#include "app/autoplay/autoplay_setup.hpp"
#include "battle_view/battle_scene.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/scene_manager.hpp"
#include "engine/log/log.hpp"
#include "engine/platform/standard_subsystems.hpp"
#include "engine/render/deferred_render_device.hpp"
#include "flow/game_scenes.hpp"
#include "game/battle_logic_components.hpp"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using GameFaction = GameController::GameFaction;

double GameSeconds()
{
    const char* text = std::getenv("CHALICE_BENCH_GAME_SECONDS");
    const double seconds = text != nullptr ? std::atof(text) : 0.0;
    return seconds > 0.0 ? seconds : 600.0;
}

double PeakRssMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

struct TempFolder
{
    std::filesystem::path path;
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "chalice-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) path = pattern;
    }
    ~TempFolder()
    {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
};

/// The game as the executable builds it, with the autoplayer attached.
struct AutoplayedGame
{
    TempFolder data;
    std::unique_ptr<engine::Engine> engine;
    engine::StandardSubsystems subsystems;
    engine::Subscription autoplay;
    engine::Subscription loaded;
    engine::DeferredRenderDevice* deferred = nullptr;
    std::string lastScene;

    bool Start(bool headless, const std::string& firstScene, std::optional<GameFaction> faction)
    {
        engine::Log::SetStderrEnabled(false);
        engine::Log::OpenFile(data.path / "bench.log");
        engine::EngineConfig config;
        config.headless = headless;
        config.dataDir = data.path.string();
        config.contentDir = CHALICE_CONTENT_DIR;
        config.seed = 3;
        engine = std::make_unique<engine::Engine>(config);
        if (!engine::AddStandardSubsystems(*engine, {}, subsystems)) return false;
        deferred = dynamic_cast<engine::DeferredRenderDevice*>(subsystems.device);
        auto& scenes = engine->scenes();
        RegisterGameScenes(scenes,
                           [](engine::SceneManager& s) { RegisterBattleScene(s, RegisterBattleLogicComponents); });
        const int first = scenes.IndexOf(firstScene);
        if (first < 0) return false;
        autoplay = app::AttachAutoplayer(*engine, faction, firstScene);
        loaded = scenes.loaded.Subscribe([this](const std::string& name, int) { lastScene = name; });
        scenes.LoadNow(first);
        return true;
    }

    /// Wall time of one frame in milliseconds, drawing included; `cpuMs` gets the main thread's CPU
    /// time in it, which a busy machine inflates far less.
    double Frame(double* cpuMs = nullptr)
    {
        const auto begin = Clock::now();
        const double cpuBegin = ThreadCpuMs();
        engine->Step();
        if (deferred != nullptr) deferred->Submit();
        if (cpuMs != nullptr) *cpuMs = ThreadCpuMs() - cpuBegin;
        return std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
    }

    static double ThreadCpuMs()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
    }

    int ErrorLines()
    {
        engine::Log::CloseFile();
        std::ifstream in(data.path / "bench.log");
        int errors = 0;
        for (std::string line; std::getline(in, line);)
            if (line.find("[error]") != std::string::npos) ++errors;
        return errors;
    }
};

double Percentile(std::vector<double> values, double p)
{
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const auto at = std::size_t(p * double(values.size() - 1) + 0.5);
    return values[std::min(at, values.size() - 1)];
}

struct SlowFrame
{
    double ms = 0.0;
    double gameSeconds = 0.0;
    std::string scene;
};

/// Keeps the five slowest frames, slowest first, so a report names where the time went.
void KeepSlowest(std::vector<SlowFrame>& slowest, SlowFrame frame)
{
    constexpr std::size_t kept = 5;
    if (slowest.size() == kept && frame.ms <= slowest.back().ms) return;
    const auto at = std::find_if(slowest.begin(), slowest.end(), [&](const SlowFrame& s) { return frame.ms > s.ms; });
    slowest.insert(at, std::move(frame));
    if (slowest.size() > kept) slowest.pop_back();
}

void ReportFrames(benchmark::State& state, const std::vector<double>& frames, double startupSeconds)
{
    const auto startupFrames = std::size_t(startupSeconds * 60.0);
    const std::vector<double> steady(frames.begin() + std::ptrdiff_t(std::min(startupFrames, frames.size())),
                                     frames.end());
    state.counters["frames"] = double(frames.size());
    state.counters["p50_ms"] = Percentile(frames, 0.50);
    state.counters["p99_ms"] = Percentile(frames, 0.99);
    state.counters["max_ms"] = frames.empty() ? 0.0 : *std::max_element(frames.begin(), frames.end());
    state.counters["max_after_1s_ms"] = steady.empty() ? 0.0 : *std::max_element(steady.begin(), steady.end());
}

void Campaign(benchmark::State& state, bool headless)
{
    for (auto _ : state)
    {
        AutoplayedGame game;
        if (!game.Start(headless, "0 Startup", GameFaction::Hussites))
        {
            state.SkipWithError("the game did not start (content folder or window missing)");
            return;
        }
        std::vector<double> frames;
        const double seconds = GameSeconds();
        std::vector<SlowFrame> slowest;
        std::vector<SlowFrame> slowestCpu;
        while (!game.engine->QuitRequested() && game.engine->time().time < seconds)
        {
            const std::string before = game.lastScene;
            double cpu = 0.0;
            frames.push_back(game.Frame(&cpu));
            const std::string scene = before == game.lastScene ? before : before + " -> " + game.lastScene;
            if (frames.size() > 60)
            {
                KeepSlowest(slowest, {frames.back(), game.engine->time().time, scene});
                KeepSlowest(slowestCpu, {cpu, game.engine->time().time, scene});
            }
        }
        const double worst = slowest.empty() ? 0.0 : slowest.front().ms;
        const std::string worstScene = slowest.empty() ? std::string() : slowest.front().scene;
        ReportFrames(state, frames, 1.0);
        const double covered = game.engine->time().time;
        state.counters["game_seconds"] = covered;
        state.counters["peak_rss_mb"] = PeakRssMegabytes();
        state.counters["error_lines"] = game.ErrorLines();
        if (covered + 0.5 < seconds) state.SkipWithError("the game quit before the asked game time");
        std::printf("campaign: %.1f s of game time in %zu frames; p50 %.2f ms, p99 %.2f ms, worst after start-up "
                    "%.1f ms (%s); peak RSS %.1f MB\n",
                    covered, frames.size(), Percentile(frames, 0.50), Percentile(frames, 0.99), worst,
                    worstScene.c_str(), PeakRssMegabytes());
        std::printf("campaign: slowest frames after start-up:");
        for (const SlowFrame& slow : slowest)
            std::printf(" %.1f ms at %.1f s (%s);", slow.ms, slow.gameSeconds, slow.scene.c_str());
        std::printf("\n");
        const double worstCpu = slowestCpu.empty() ? 0.0 : slowestCpu.front().ms;
        double load[1] = {0.0};
        getloadavg(load, 1);
        std::printf("campaign: worst frame %.1f ms, target <= 33 ms; in main-thread CPU time %.1f ms; peak RSS "
                    "%.1f MiB, target <= 48 MiB; load average %.1f on %u cores\n",
                    worst, worstCpu, PeakRssMegabytes(), load[0], std::thread::hardware_concurrency());
        std::printf("campaign: slowest frames in CPU time:");
        for (const SlowFrame& slow : slowestCpu)
            std::printf(" %.1f ms at %.1f s (%s);", slow.ms, slow.gameSeconds, slow.scene.c_str());
        std::printf("\n");
        state.counters["max_cpu_ms"] = worstCpu;
    }
}

void BM_AutoplayedCampaignHeadlessDrawnEveryFrame(benchmark::State& state)
{
    Campaign(state, true);
}
BENCHMARK(BM_AutoplayedCampaignHeadlessDrawnEveryFrame)->Iterations(1)->Unit(benchmark::kSecond);

void BM_AutoplayedBattleHeadless(benchmark::State& state)
{
    double frames = 0;
    for (auto _ : state)
    {
        AutoplayedGame game;
        if (!game.Start(true, "3 Battle", GameFaction::Hussites))
        {
            state.SkipWithError("the game did not start");
            return;
        }
        while (game.lastScene != "4 Summary" && game.engine->time().time < 600.0)
        {
            game.engine->Step();
            ++frames;
        }
        if (game.lastScene != "4 Summary") state.SkipWithError("the battle did not end within 600 s of game time");
    }
    state.counters["frames_per_battle"] = frames / double(state.iterations());
    state.counters["game_seconds_per_battle"] = frames / 60.0 / double(state.iterations());
}
BENCHMARK(BM_AutoplayedBattleHeadless)->Unit(benchmark::kMillisecond);

void BM_AutoplayedFrameInAWindow(benchmark::State& state)
{
    // No display on a build machine: draw into SDL's offscreen window instead, without sound.
    if (std::getenv("SDL_VIDEODRIVER") == nullptr && std::getenv("DISPLAY") == nullptr &&
        std::getenv("WAYLAND_DISPLAY") == nullptr)
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    AutoplayedGame game;
    if (!game.Start(false, "0 Startup", GameFaction::Hussites))
    {
        state.SkipWithError("no window could be opened");
        return;
    }
    // Past the startup scene, into the menus and the first battle.
    for (int i = 0; i < 120; ++i)
        game.engine->Step();
    std::vector<double> frames;
    for (auto _ : state)
        frames.push_back(game.Frame());
    ReportFrames(state, frames, 0.0);
    state.counters["scene"] = double(game.engine->scenes().IndexOf(game.lastScene));
}
BENCHMARK(BM_AutoplayedFrameInAWindow)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
