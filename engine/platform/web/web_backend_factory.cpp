/*
 * Plugs the browser implementations into the engine: WebBackend as its platform subsystem and Web
 * Audio for sound, whatever the headless flag says.
 */
#include "engine/core/engine.hpp"
#include "engine/platform/backend_factory.hpp"
#include "engine/platform/web/web_audio_output.hpp"
#include "engine/platform/web/web_backend.hpp"

namespace engine {

PlatformBackend& AddPlatformBackend(Engine& engine)
{
    return engine.AddSubsystem<WebBackend>(engine.config());
}

std::unique_ptr<AudioDevice> OpenAudioDevice(bool /*headless*/)
{
    return WebAudioOutput::Open();
}

} // namespace engine
