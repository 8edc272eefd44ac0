#pragma once
// The sound output of the platform the engine is built for: SDL_mixer on desktops and in
// headless runs, Web Audio in the browser. Both have the same face.
#ifdef __EMSCRIPTEN__
#include "engine/platform/web/web_audio_output.hpp"
namespace engine {
using SoundOutput = WebAudioOutput;
inline std::unique_ptr<SoundOutput> OpenSoundOutput(bool /*headless*/)
{
    return WebAudioOutput::Open();
}
} // namespace engine
#else
#include "engine/platform/sdl/sdl_mixer.hpp"
namespace engine {
using SoundOutput = SdlMixer;
inline std::unique_ptr<SoundOutput> OpenSoundOutput(bool headless)
{
    return SdlMixer::Open(headless);
}
} // namespace engine
#endif
