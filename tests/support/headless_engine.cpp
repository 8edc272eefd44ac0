/*
 * Runs an engine without a window for tests and steps it by frames, by engine time or until a
 * condition holds. The standard subsystems that work without a window are added only on request.
 */
#include "tests/support/headless_engine.hpp"

#include "engine/audio/audio_system.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/physics.hpp"
#include "engine/tween/tweens.hpp"
#include "engine/ui/event_system.hpp"

namespace test_support {

// Overrides whatever the caller set, so no test can open a window by mistake.
engine::EngineConfig HeadlessEngine::Headless(engine::EngineConfig config)
{
    config.headless = true;
    return config;
}

HeadlessEngine::HeadlessEngine(engine::EngineConfig config, WithSubsystems with) : engine_(Headless(std::move(config)))
{
    if (with != WithSubsystems::Windowless) return;
    // The order of AddStandardSubsystems, less the window, drawing and HTTP.
    windowless_.input = &engine_.AddSubsystem<engine::Input>();
    windowless_.events = &engine_.AddSubsystem<engine::EventSystem>();
    windowless_.physics = &engine_.AddSubsystem<engine::Physics>();
    windowless_.tweens = &engine_.AddSubsystem<engine::Tweens>();
    // Reads the configuration back from the engine, because the parameter has been moved from.
    windowless_.audio = &engine_.AddSubsystem<engine::AudioSystem>(engine_.config());
}

void HeadlessEngine::StepFrames(int frames)
{
    for (int i = 0; i < frames; ++i)
        engine_.Step();
}

void HeadlessEngine::StepSeconds(double seconds)
{
    // The small slack absorbs rounding: ten steps of 0.1 add up to slightly less than 1.0 and
    // would otherwise cause an eleventh.
    const double end = engine_.time().unscaledTime + seconds - 1e-9;
    while (engine_.time().unscaledTime < end)
        engine_.Step();
}

bool HeadlessEngine::StepUntil(const std::function<bool()>& condition, int maxFrames)
{
    for (int i = 0; i < maxFrames; ++i)
    {
        if (condition()) return true;
        engine_.Step();
    }
    // Checks once more after the last step, so a limit of 0 still tests the condition once.
    return condition();
}

} // namespace test_support
