#include "engine/platform/sdl/sdl_mixer.hpp"

#include "engine/log/format.hpp"
#include "engine/log/log.hpp"
#include "engine/platform/sdl/ogg_stream.hpp"
#include "engine/platform/sdl/sdl_library.hpp"

#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <atomic>
#include <cmath>

namespace engine {

namespace {
constexpr int kInitialChannels = 16;
constexpr int kFrequency = 44100;
constexpr int kChunkFrames = 1024;
std::atomic<std::uint64_t> nextGeneration{1};

int MixVolume(float volume)
{
    // Clamped, then rounded onto SDL_mixer's 0 to 128: 0.5 gives 64, and 1.7 gives 128.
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

struct SdlMixer::StreamedSound : AudioDevice::Sound
{
    std::string path;
};

bool SdlMixer::IsStreamed(const Sound& sound)
{
    return dynamic_cast<const StreamedSound*>(&sound) != nullptr;
}

// A streaming voice plays a short silent chunk on a loop; an effect on its channel, which SDL_mixer
// runs before the channel volume is applied, replaces that silence with the decoded file.
struct SdlMixer::Streams
{
    // The chunk points into this buffer without copying it, so the buffer must keep its address
    // and outlive the chunk. Its 1024 * 8 = 8192 bytes are 2048 frames of 16-bit stereo.
    std::vector<std::uint8_t> silence = std::vector<std::uint8_t>(kChunkFrames * 8, 0);
    Mix_Chunk* chunk = nullptr;
    // Per channel; a stream is released only after its channel was halted, which unregisters
    // the effect under SDL's audio lock, so the audio thread never sees a released stream.
    std::vector<std::unique_ptr<OggStream>> byChannel;

    Streams() { chunk = Mix_QuickLoad_RAW(silence.data(), static_cast<Uint32>(silence.size())); }
    ~Streams()
    {
        if (chunk != nullptr) Mix_FreeChunk(chunk);
    }

    // Runs on SDL's audio thread; data is the raw OggStream pointer that Play registered.
    static void Effect(int, void* stream, int bytes, void* data)
    {
        static_cast<OggStream*>(data)->Fill(static_cast<std::uint8_t*>(stream), bytes);
    }
};

struct SdlMixer::Library
{
    SdlLibrary audio{SdlLibrary::Part::Audio};
    bool opened = false;
    // The silent fallback's own start of SDL's audio, when the first one failed.
    bool subsystemStartedByHint = false;

    ~Library()
    {
        if (opened)
        {
            Mix_HaltChannel(-1);
            Mix_CloseAudio();
            Mix_Quit();
        }
        if (subsystemStartedByHint) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool Open(std::string& error)
    {
        if (!audio.Ok())
        {
            error = audio.Error();
            return false;
        }
        return OpenMixer(error);
    }

    // Switches SDL's audio to the silent "dummy" driver and opens that. By name, not through
    // SDL_AUDIODRIVER or a hint, when SDL's audio has started: another thread may be reading the
    // environment and hints meanwhile. When it could not even start (SDL_AUDIODRIVER names a driver
    // that does not work) SDL_mixer needs the subsystem itself, started again under a hint that
    // outranks SDL_AUDIODRIVER; SDL's hints are not safe to change while another thread reads them,
    // so only the main thread does that, and elsewhere the output stays closed.
    bool OpenSilent(std::string& error, bool onMainThread)
    {
        if (!audio.Ok())
        {
            if (!onMainThread) return false;
            SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
            const bool started = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
            SDL_ResetHint(SDL_HINT_AUDIODRIVER);
            if (!started)
            {
                error = SDL_GetError();
                return false;
            }
            subsystemStartedByHint = true;
            return OpenMixer(error);
        }
        if (SDL_AudioInit("dummy") != 0)
        {
            error = SDL_GetError();
            return false;
        }
        return OpenMixer(error);
    }

    bool OpenMixer(std::string& error)
    {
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
    if (SdlLibrary::OnMainThread()) return OpenHere(headless);
    // SDL keeps per-thread state (the text of its last error, which a failing driver sets) and frees
    // it only for threads it made itself: off the main thread the opening runs on one of those.
    struct Job
    {
        bool headless;
        std::unique_ptr<SdlMixer> mixer;
    } job{headless, nullptr};
    SDL_Thread* thread = SDL_CreateThread(
        [](void* data) {
            auto* j = static_cast<Job*>(data);
            j->mixer = OpenHere(j->headless);
            return 0;
        },
        "SDLAudioOpen", &job);
    if (thread == nullptr) return OpenHere(headless);
    SDL_WaitThread(thread, nullptr);
    return std::move(job.mixer);
}

std::unique_ptr<SdlMixer> SdlMixer::OpenHere(bool headless)
{
    if (headless) SdlLibrary::SetDefaultEnv("SDL_AUDIODRIVER", "dummy");
    std::unique_ptr<SdlMixer> mixer(new SdlMixer());
    auto library = std::make_unique<Library>();
    std::string error;
    if (!library->Open(error))
    {
        Log::Warning(Format("No sound output ({0}); sounds play silently", error));
        if (!library->OpenSilent(error, SdlLibrary::OnMainThread()))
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
    mixer->streams_ = std::make_unique<Streams>();
    return mixer;
}

// library_ is null when Open gave up. Otherwise it is destroyed after this body, so the silent
// chunk is freed while the output is still open.
SdlMixer::~SdlMixer()
{
    // Every effect is gone before the streams it reads.
    if (library_) Mix_HaltChannel(-1);
    streams_.reset();
}

void SdlMixer::ReclaimEndedStreams() const
{
    // The silent chunk loops for ever, so SDL_mixer would report a streamed channel as playing
    // long after its file ended; the stream itself has to be asked.
    auto& channels = streams_->byChannel;
    for (std::size_t c = 0; c < channels.size(); ++c)
        if (channels[c] && channels[c]->Finished())
        {
            Mix_HaltChannel(static_cast<int>(c));
            channels[c].reset();
        }
}

int SdlMixer::StreamCount() const
{
    return static_cast<int>(std::count_if(streams_->byChannel.begin(), streams_->byChannel.end(),
                                          [](const auto& stream) { return stream != nullptr; }));
}

// A 30-second mono file at the output's rate is streamed to 16-bit stereo, while the same file at
// half that rate is decoded whole, because SDL_mixer converts it on loading.
std::shared_ptr<AudioDevice::Sound> SdlMixer::Decode(const std::string& path, std::string& error)
{
    // Streamed only when the file needs no resampling or conversion the stream cannot do.
    if (const auto info = OggStream::Probe(path);
        info && info->seconds >= kStreamFromSeconds && info->rate == frequency_ && bytesPerSample_ == 2 &&
        (info->channels == outputChannels_ || (info->channels == 1 && outputChannels_ == 2)))
    {
        // Holds just the path and length; the file is opened anew by each Play.
        auto sound = std::make_shared<StreamedSound>();
        sound->path = path;
        sound->lengthSeconds = info->seconds;
        return sound;
    }
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (chunk == nullptr)
    {
        error = Mix_GetError();
        return nullptr;
    }
    auto sound = std::make_shared<SdlSound>(chunk);
    const int frameBytes = std::max(outputChannels_ * bytesPerSample_, 1);
    // Bytes to frames to seconds: 352800 bytes of 16-bit stereo are 88200 frames, or 2 seconds at
    // 44100 Hz.
    sound->lengthSeconds = static_cast<double>(chunk->alen / frameBytes) / std::max(frequency_, 1);
    return sound;
}

int SdlMixer::Play(const Sound& sound, bool loop, float volume)
{
    ReclaimEndedStreams();
    int channel = -1;
    for (int c = 0; c < channels_ && channel < 0; ++c)
        if (Mix_Playing(c) == 0) channel = c;
    if (channel < 0)
    {
        // The first new channel has the old count as its number: with 16 busy, the count becomes
        // 32 and channel 16 is used. If the count did not grow, there is no such channel and the
        // sound is dropped.
        channel = channels_;
        channels_ = Mix_AllocateChannels(channels_ * 2);
        if (channel >= channels_) return -1;
    }
    // The volume is set first so the start of the sound is not mixed at an old channel volume.
    Mix_Volume(channel, MixVolume(volume));
    // Only sounds this output decoded come here: AudioSystem decodes again for a new output.
    if (const auto* streamed = dynamic_cast<const StreamedSound*>(&sound))
    {
        // Every voice gets a stream of its own, so one sound can play on several channels at
        // different positions.
        auto stream = OggStream::Open(streamed->path, outputChannels_, loop);
        if (!stream)
        {
            Log::Warning(Format("Cannot play {0}: not a readable Ogg Vorbis file", streamed->path));
            return -1;
        }
        auto& channels = streams_->byChannel;
        if (channels.size() <= static_cast<std::size_t>(channel))
            channels.resize(static_cast<std::size_t>(channel) + 1);
        channels[static_cast<std::size_t>(channel)] = std::move(stream);
        // Stays valid when a later resize moves the unique_ptrs, since the stream itself does not
        // move.
        OggStream* playing = channels[static_cast<std::size_t>(channel)].get();
        if (Mix_RegisterEffect(channel, &Streams::Effect, nullptr, playing) == 0 ||
            Mix_PlayChannel(channel, streams_->chunk, -1) < 0)
        {
            Log::Warning(Format("Cannot play a sound: {0}", Mix_GetError()));
            // A channel that never started may still have the effect registered, so it is removed
            // explicitly before its stream is freed.
            Mix_HaltChannel(channel);
            Mix_UnregisterAllEffects(channel);
            channels[static_cast<std::size_t>(channel)].reset();
            return -1;
        }
        return channel;
    }
    // The chunk is borrowed: if the sound is freed while playing, Mix_FreeChunk halts its channel.
    // A loop count of -1 repeats without end, 0 plays once.
    if (Mix_PlayChannel(channel, static_cast<const SdlSound&>(sound).chunk, loop ? -1 : 0) < 0)
    {
        Log::Warning(Format("Cannot play a sound: {0}", Mix_GetError()));
        return -1;
    }
    return channel;
}

void SdlMixer::SetVolume(int channel, float volume)
{
    // SDL_mixer takes -1 as every channel, so the -1 of a failed Play must not get through.
    if (channel >= 0 && channel < channels_) Mix_Volume(channel, MixVolume(volume));
}

void SdlMixer::Halt(int channel)
{
    // As in SetVolume, a -1 passed on would halt every voice.
    if (channel < 0 || channel >= channels_) return;
    Mix_HaltChannel(channel);
    // The list grows only when a stream is played, so it can be shorter than the channel count.
    if (static_cast<std::size_t>(channel) < streams_->byChannel.size())
        streams_->byChannel[static_cast<std::size_t>(channel)].reset();
}

bool SdlMixer::IsPlaying(int channel) const
{
    ReclaimEndedStreams();
    return channel >= 0 && channel < channels_ && Mix_Playing(channel) != 0;
}

int SdlMixer::PlayingCount() const
{
    ReclaimEndedStreams();
    // Here -1 is meant: it asks for the number of channels playing.
    return Mix_Playing(-1);
}

} // namespace engine
