#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

/// What the audio code needs from the platform: one open sound output and sounds decoded for it.
/// Channels are added as more sounds overlap. Volumes are 0..1. Made by OpenAudioDevice
/// (platform/backend_factory.hpp); SDL_mixer implements it on desktop.
class AudioDevice
{
  public:
    /// A sound decoded in the output's sample format; each backend keeps its own samples in it.
    struct Sound
    {
        virtual ~Sound() = default;
        double lengthSeconds = 0.0;
    };

    virtual ~AudioDevice() = default;

    /// The backend's name of the driver in use ("pulseaudio", "alsa", "dummy", "disk"...).
    virtual const std::string& DriverName() const = 0;
    /// Different for every output opened in this process, so sounds decoded for an earlier one
    /// can be recognised.
    virtual std::uint64_t Generation() const = 0;

    /// Decodes a WAV or OGG file; nullptr with `error` set on failure.
    virtual std::shared_ptr<Sound> Decode(const std::string& path, std::string& error) = 0;
    /// Starts a sound this output decoded on a free channel at the volume; the channel, or -1.
    virtual int Play(const Sound& sound, bool loop, float volume) = 0;
    virtual void SetVolume(int channel, float volume) = 0;
    virtual void Halt(int channel) = 0;
    virtual bool IsPlaying(int channel) const = 0;
    /// Channels currently playing a sound.
    virtual int PlayingCount() const = 0;
    virtual int ChannelCount() const = 0;
};

} // namespace engine
