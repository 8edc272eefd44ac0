// Cost of one headless frame of a busy scene: 1,000 sprites, 200 running tweens and 50 timed
// sequences at 1280x720, with every standard subsystem. Target: under 1 ms a frame. The third
// benchmark puts the sprites in 100 sorting groups of ten, as cards in hands would be.
// Headless frames are recorded and rasterised only when read back; the second benchmark also
// rasterises every frame with SDL's software renderer, for reference.
#include "engine/core/engine.hpp"
#include "engine/platform/standard_subsystems.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/deferred_render_device.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/sorting_group.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/texture.hpp"
#include "engine/tween/tween.hpp"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>

namespace {

using namespace engine;

class Ticker : public Component
{
  public:
    int ticks = 0;

  protected:
    void Start() override { StartSequence(Run()); }

  private:
    Sequence Run()
    {
        for (;;)
        {
            ++ticks;
            co_await WaitForSeconds{0.05f};
        }
    }
};

void BuildBusyScene(World& world, int sprites, int tweens, int sequences, int spritesPerGroup = 0)
{
    GameObject& cameraObject = world.CreateObject("camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.AddComponent<Camera>().orthographicSize = 4.5f;

    auto picture = std::make_shared<Texture>(64, 64, Color32{200, 120, 40, 255});
    const Sprite sprite = Sprite::Create(picture);
    GameObject* group = nullptr;
    for (int i = 0; i < sprites; ++i)
    {
        if (spritesPerGroup > 0 && i % spritesPerGroup == 0)
        {
            group = &world.CreateObject("group");
            group->AddComponent<SortingGroup>().sortingOrder = (i / spritesPerGroup) % 5;
        }
        GameObject& o = world.CreateObject("sprite", group);
        o.transform().localPosition = {static_cast<float>(i % 40) * 0.4f - 8.0f,
                                       static_cast<float>(i / 40) * 0.36f - 4.5f, 0.0f};
        auto& r = o.AddComponent<SpriteRenderer>(sprite);
        r.sortingOrder = i % 7;
        if (i < tweens)
            Tween::Move(o.transform(), o.transform().localPosition + Vec3(1, 1, 0), 1000.0f).SetEase(Ease::InOutCubic);
    }
    for (int i = 0; i < sequences; ++i)
        world.CreateObject("ticker").AddComponent<Ticker>();
}

struct BusyEngine
{
    explicit BusyEngine(int spritesPerGroup = 0)
    {
        config.headless = true;
        config.seed = 1;
        engine = std::make_unique<Engine>(config);
        if (!AddStandardSubsystems(*engine, {}, subsystems)) std::abort();
        BuildBusyScene(engine->world(), 1000, 200, 50, spritesPerGroup);
        engine->Step(); // uploads textures, runs Start
    }
    EngineConfig config;
    std::unique_ptr<Engine> engine;
    StandardSubsystems subsystems;
};

void Report(benchmark::State& state, BusyEngine& busy)
{
    const auto& frame = busy.subsystems.renderer->LastFrame();
    state.counters["sprites"] = frame.renderables;
    state.counters["drawCalls"] = frame.drawCalls;
    state.counters["sequences"] = static_cast<double>(busy.engine->world().sequences().RunningCount());
}

void BM_HeadlessFrame(benchmark::State& state)
{
    BusyEngine busy;
    for (auto _ : state)
        busy.engine->Step();
    Report(state, busy);
}
BENCHMARK(BM_HeadlessFrame)->Unit(benchmark::kMillisecond);

void BM_HeadlessFrameRasterisedEveryFrame(benchmark::State& state)
{
    BusyEngine busy;
    auto* deferred = dynamic_cast<DeferredRenderDevice*>(busy.subsystems.device);
    for (auto _ : state)
    {
        busy.engine->Step();
        if (deferred) deferred->Submit();
    }
    Report(state, busy);
}
BENCHMARK(BM_HeadlessFrameRasterisedEveryFrame)->Unit(benchmark::kMillisecond);

void BM_HeadlessFrameWithSortingGroups(benchmark::State& state)
{
    BusyEngine busy(10);
    for (auto _ : state)
        busy.engine->Step();
    Report(state, busy);
}
BENCHMARK(BM_HeadlessFrameWithSortingGroups)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
