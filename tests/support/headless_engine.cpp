#include "tests/support/headless_engine.hpp"

namespace test_support {

engine::EngineConfig HeadlessEngine::Headless(engine::EngineConfig config)
{
    config.headless = true;
    return config;
}

HeadlessEngine::HeadlessEngine(engine::EngineConfig config) : engine_(Headless(std::move(config))) {}

void HeadlessEngine::StepFrames(int frames)
{
    for (int i = 0; i < frames; ++i)
        engine_.Step();
}

void HeadlessEngine::StepSeconds(double seconds)
{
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
    return condition();
}

} // namespace test_support
