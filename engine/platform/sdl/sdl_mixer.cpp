#include "engine/platform/sdl/sdl_mixer.hpp"

#include "engine/log/format.hpp"
#include "engine/log/log.hpp"
#include "engine/platform/sdl/sdl_library.hpp"

#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr int kInitialChannels = 16;
constexpr int kFrequency = 44100;
constexpr int kChunkFrames = 1024;
std::uint64_t nextGeneration = 1;

int MixVolume(float volume)
{
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}
} // namespace

struct SdlMixer::SdlSound : AudioDevice::Sound
{
    explicit SdlSound(Mix_Chunk* decoded) : chunk(decoded) {}
    // Freeing a chunk is safe even after the output has closed; SDL_mixer then only frees memory.
    ~SdlSound() override { Mix_FreeChunk(chunk); }
    SdlSound(const SdlSound&) = delete;
    SdlSound& operator=(const SdlSound&) = delete;
    Mix_Chunk* chunk = nullptr;
};

struct SdlMixer::Library
{
    SdlLibrary audio{SdlLibrary::Part::Audio};
    bool opened = false;

    ~Library()
    {
        if (opened)
        {
            Mix_HaltChannel(-1);
            Mix_CloseAudio();
            Mix_Quit();
        }
    }

    bool Open(std::string& error)
    {
        if (!audio.Ok())
        {
            error = audio.Error();
            return false;
        }
        Mix_Init(MIX_INIT_OGG);
        if (Mix_OpenAudio(kFrequency, AUDIO_S16SYS, 2, kChunkFrames) != 0)
        {
            error = Mix_GetError();
            Mix_Quit();
            return false;
        }
        opened = true;
        return true;
    }
};

std::unique_ptr<SdlMixer> SdlMixer::Open(bool headless)
{
    if (headless) SdlLibrary::SetDefaultEnv("SDL_AUDIODRIVER", "dummy");
    std::unique_ptr<SdlMixer> mixer(new SdlMixer());
    auto library = std::make_unique<Library>();
    std::string error;
    if (!library->Open(error))
    {
        Log::Warning(Format("No sound output ({0}); sounds play silently", error));
        library.reset();
        // The hint outranks SDL_AUDIODRIVER only while the fallback output is being opened.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        library = std::make_unique<Library>();
        const bool opened = library->Open(error);
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        if (!opened)
        {
            Log::Error(Format("Cannot open even a silent sound output: {0}", error));
            return nullptr;
        }
    }
    mixer->library_ = std::move(library);
    const char* driver = SDL_GetCurrentAudioDriver();
    mixer->driver_ = driver != nullptr ? driver : "";
    mixer->generation_ = nextGeneration++;
    Uint16 format = 0;
    Mix_QuerySpec(&mixer->frequency_, &format, &mixer->outputChannels_);
    mixer->bytesPerSample_ = SDL_AUDIO_BITSIZE(format) / 8;
    mixer->channels_ = Mix_AllocateChannels(kInitialChannels);
    return mixer;
}

SdlMixer::~SdlMixer() = default;

std::shared_ptr<AudioDevice::Sound> SdlMixer::Decode(const std::string& path, std::string& error)
{
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (chunk == nullptr)
    {
        error = Mix_GetError();
        return nullptr;
    }
    auto sound = std::make_shared<SdlSound>(chunk);
    const int frameBytes = std::max(outputChannels_ * bytesPerSample_, 1);
    sound->lengthSeconds = static_cast<double>(chunk->alen / frameBytes) / std::max(frequency_, 1);
    return sound;
}

int SdlMixer::Play(const Sound& sound, bool loop, float volume)
{
    int channel = -1;
    for (int c = 0; c < channels_ && channel < 0; ++c)
        if (Mix_Playing(c) == 0) channel = c;
    if (channel < 0)
    {
        channel = channels_;
        channels_ = Mix_AllocateChannels(channels_ * 2);
        if (channel >= channels_) return -1;
    }
    // The volume is set first so the start of the sound is not mixed at an old channel volume.
    Mix_Volume(channel, MixVolume(volume));
    // Only sounds this output decoded come here: AudioSystem decodes again for a new output.
    if (Mix_PlayChannel(channel, static_cast<const SdlSound&>(sound).chunk, loop ? -1 : 0) < 0)
    {
        Log::Warning(Format("Cannot play a sound: {0}", Mix_GetError()));
        return -1;
    }
    return channel;
}

void SdlMixer::SetVolume(int channel, float volume)
{
    if (channel >= 0 && channel < channels_) Mix_Volume(channel, MixVolume(volume));
}

void SdlMixer::Halt(int channel)
{
    if (channel >= 0 && channel < channels_) Mix_HaltChannel(channel);
}

bool SdlMixer::IsPlaying(int channel) const
{
    return channel >= 0 && channel < channels_ && Mix_Playing(channel) != 0;
}

int SdlMixer::PlayingCount() const
{
    return Mix_Playing(-1);
}

} // namespace engine
