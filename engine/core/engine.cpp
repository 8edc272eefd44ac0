#include "engine/core/engine.hpp"

#include "engine/core/memory_policy.hpp"
#include "engine/core/random.hpp"
#include "engine/platform/main_loop.hpp"
#include "engine/platform/platform_backend.hpp"

#include <chrono>
#include <thread>

namespace engine {

namespace {
Engine* current = nullptr;
constexpr float kHeadlessFrameSeconds = 1.0f / 60.0f;
constexpr int kMaxPhysicsStepsPerFrame = 8;
// Assumed when the display does not say: drawing frames nobody can see only burns the CPU.
constexpr int kAssumedRefreshRate = 60;

double MonotonicSeconds()
{
    using Clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}
} // namespace

Engine::Engine(EngineConfig config) : config_(std::move(config))
{
    current = this;
    ReturnLargeBlocksToSystem();
    if (config_.seed) Random::Seed(*config_.seed);
    world_ = std::make_unique<World>(time_, this);
    scenes_ = std::make_unique<SceneManager>(*world_);
}

Engine::~Engine()
{
    // Components may still use subsystems while they are destroyed, so the world goes first.
    world_->DestroyAll();
    world_.reset();
    // Last added, first gone: a subsystem may rely on those added before it (the renderer on the
    // platform's device).
    while (!subsystems_.empty())
        subsystems_.pop_back();
    // Another engine may have become current in the meantime, and it must stay so.
    if (current == this) current = nullptr;
}

Engine& Engine::Current()
{
    return *current;
}

Engine* Engine::CurrentOrNull()
{
    return current;
}

void Engine::AdvanceClocks(float realSeconds)
{
    time_.unscaledDeltaTime = realSeconds;
    // Only game time is capped and scaled: with a cap of 0.1 and a scale of 0.5, a 2 s stall adds
    // 0.05 s to time but 2 s to unscaledTime.
    const float gameSeconds = std::min(realSeconds, time_.maximumDeltaTime) * time_.timeScale;
    time_.deltaTime = gameSeconds;
    time_.time += gameSeconds;
    time_.unscaledTime += realSeconds;
    ++time_.frameCount;
}

void Engine::Step(std::optional<float> realSeconds)
{
    current = this;
    float elapsed;
    if (realSeconds)
        elapsed = *realSeconds;
    else if (config_.headless)
        elapsed = kHeadlessFrameSeconds;
    else
    {
        const double now = MonotonicSeconds();
        elapsed = lastFrameSeconds_ < 0 ? kHeadlessFrameSeconds : static_cast<float>(now - lastFrameSeconds_);
        lastFrameSeconds_ = now;
    }
    AdvanceClocks(elapsed);

    for (auto& s : subsystems_)
        s->BeginFrame(*this);

    // Start runs before a component's first physics step as well as before its first Update.
    world_->RunStarts();
    const float frameDelta = time_.deltaTime;
    fixedAccumulator_ += frameDelta;
    int steps = 0;
    while (fixedAccumulator_ + 1e-6f >= time_.fixedDeltaTime && steps < kMaxPhysicsStepsPerFrame)
    {
        time_.deltaTime = time_.fixedDeltaTime;
        world_->RunFixedUpdates();
        for (auto& s : subsystems_)
            s->FixedStep(*this, time_.fixedDeltaTime);
        fixedAccumulator_ -= time_.fixedDeltaTime;
        ++steps;
    }
    if (steps == kMaxPhysicsStepsPerFrame) fixedAccumulator_ = 0.0f;
    time_.deltaTime = frameDelta;

    world_->RunStarts();
    world_->RunUpdates();
    world_->sequences().Tick();
    world_->RunLateUpdates();
    for (auto& s : subsystems_)
        s->AfterUpdate(*this);

    world_->FlushDestroyed();
    scenes_->ApplyPendingLoad();

    for (auto& s : subsystems_)
        s->Draw(*this);
    for (auto& s : subsystems_)
        s->EndFrame(*this);

    if (!config_.headless && !HostPacesFrames())
    {
        // A vsynced present already waits for the refresh where the driver honours it; where it
        // does not (software GL, virtual displays) the frame sleeps out its share here.
        const PlatformBackend* backend = Get<PlatformBackend>();
        const int refresh = backend != nullptr && backend->DisplayRefreshRate() > 0 ? backend->DisplayRefreshRate()
                                                                                    : kAssumedRefreshRate;
        const int rate = time_.targetFrameRate > 0 ? std::min(time_.targetFrameRate, refresh) : refresh;
        const double frameBudget = 1.0 / rate;
        const double spent = MonotonicSeconds() - lastFrameSeconds_;
        if (spent < frameBudget) std::this_thread::sleep_for(std::chrono::duration<double>(frameBudget - spent));
    }
}

int Engine::Run()
{
    while (!quitRequested_)
        Step();
    return exitCode_;
}

void Engine::RequestQuit(int exitCode)
{
    quitRequested_ = true;
    exitCode_ = exitCode;
}

} // namespace engine
