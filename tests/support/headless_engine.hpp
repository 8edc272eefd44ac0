#pragma once
#include "engine/core/engine.hpp"

#include <functional>

namespace engine {
class AudioSystem;
class EventSystem;
class Input;
class Physics;
class Tweens;
} // namespace engine

namespace test_support {

/// Which subsystems a HeadlessEngine starts with.
enum class WithSubsystems
{
    /// None: the world, scenes, sequences and clocks only.
    None,
    /// Every subsystem that needs no window: input, UI events, physics, tweens and audio (on the
    /// silent "dummy" driver), in the order the game runs them. No drawing and no HTTP.
    Windowless,
};

/// The subsystems WithSubsystems::Windowless added; all null with WithSubsystems::None.
struct WindowlessSubsystems
{
    engine::Input* input = nullptr;
    engine::EventSystem* events = nullptr;
    engine::Physics* physics = nullptr;
    engine::Tweens* tweens = nullptr;
    engine::AudioSystem* audio = nullptr;
};

/// A headless configuration with an output of width x height pixels.
inline engine::EngineConfig SizedConfig(int width, int height)
{
    engine::EngineConfig config;
    config.headless = true;
    config.width = width;
    config.height = height;
    return config;
}

/// A headless engine on the virtual clock (1/60 s a frame) for tests that step frames.
class HeadlessEngine
{
  public:
    explicit HeadlessEngine(engine::EngineConfig config = {}, WithSubsystems with = WithSubsystems::None);
    explicit HeadlessEngine(WithSubsystems with) : HeadlessEngine(engine::EngineConfig{}, with) {}

    engine::Engine& engine() { return engine_; }
    engine::World& world() { return engine_.world(); }
    engine::Time& time() { return engine_.time(); }
    const WindowlessSubsystems& windowless() const { return windowless_; }

    void StepFrames(int frames);
    /// Steps until at least `seconds` of real (virtual-clock) time have passed.
    void StepSeconds(double seconds);
    /// Steps until the condition holds; false if it still does not after maxFrames.
    bool StepUntil(const std::function<bool()>& condition, int maxFrames = 600);

  private:
    static engine::EngineConfig Headless(engine::EngineConfig config);
    engine::Engine engine_;
    WindowlessSubsystems windowless_;
};

} // namespace test_support
