#pragma once
#include "engine/core/engine.hpp"

#include <functional>

namespace test_support {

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
    explicit HeadlessEngine(engine::EngineConfig config = {});

    engine::Engine& engine() { return engine_; }
    engine::World& world() { return engine_.world(); }
    engine::Time& time() { return engine_.time(); }

    void StepFrames(int frames);
    /// Steps until at least `seconds` of real (virtual-clock) time have passed.
    void StepSeconds(double seconds);
    /// Steps until the condition holds; false if it still does not after maxFrames.
    bool StepUntil(const std::function<bool()>& condition, int maxFrames = 600);

  private:
    static engine::EngineConfig Headless(engine::EngineConfig config);
    engine::Engine engine_;
};

} // namespace test_support
