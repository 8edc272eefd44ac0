#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

/// SDL_mixer behind an SDL-free face: one open sound output and sounds decoded for it.
/// Channels are added as more sounds overlap. Volumes are 0..1.
class SdlMixer
{
  public:
    /// A sound decoded in this output's sample format.
    struct Sound;

    /// Opens the output SDL_AUDIODRIVER names (or SDL's default); when that fails it falls back
    /// to SDL's "dummy" driver, which mixes silently at the real rate. Headless starts on "dummy"
    /// unless SDL_AUDIODRIVER is set. nullptr (logged) when no output at all can be opened.
    static std::unique_ptr<SdlMixer> Open(bool headless);
    ~SdlMixer();
    SdlMixer(const SdlMixer&) = delete;
    SdlMixer& operator=(const SdlMixer&) = delete;

    /// SDL's name of the driver in use ("pulseaudio", "alsa", "dummy", "disk"...).
    const std::string& DriverName() const { return driver_; }
    /// Different for every output opened in this process, so sounds decoded for an earlier one
    /// can be recognised.
    std::uint64_t Generation() const { return generation_; }

    /// Decodes a WAV or OGG file; nullptr with `error` set on failure.
    std::shared_ptr<Sound> Decode(const std::string& path, std::string& error);
    static double LengthSeconds(const Sound& sound);

    /// Starts the sound on a free channel (adding channels when all are busy) at the volume;
    /// the channel, or -1 on failure.
    int Play(const Sound& sound, bool loop, float volume);
    void SetVolume(int channel, float volume);
    void Halt(int channel);
    bool IsPlaying(int channel) const;
    /// Channels currently playing a sound.
    int PlayingCount() const;
    int ChannelCount() const { return channels_; }

  private:
    SdlMixer() = default;
    struct Library;
    std::unique_ptr<Library> library_;
    std::string driver_;
    std::uint64_t generation_ = 0;
    int channels_ = 0;
    int frequency_ = 0;
    int outputChannels_ = 0;
    int bytesPerSample_ = 0;
};

} // namespace engine
