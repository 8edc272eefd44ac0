/*
 * Binds the engine's platform-neutral factory functions to SDL: the backend becomes an engine
 * subsystem built from its config, and audio comes from SdlMixer.
 */
#include "engine/core/engine.hpp"
#include "engine/platform/backend_factory.hpp"
#include "engine/platform/sdl/sdl_backend.hpp"
#include "engine/platform/sdl/sdl_mixer.hpp"

namespace engine {

PlatformBackend& AddPlatformBackend(Engine& engine)
{
    return engine.AddSubsystem<SdlBackend>(engine.config());
}

std::unique_ptr<AudioDevice> OpenAudioDevice(bool headless)
{
    return SdlMixer::Open(headless);
}

} // namespace engine
