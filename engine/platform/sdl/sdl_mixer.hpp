#pragma once
#include "engine/platform/audio_device.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// The AudioDevice over SDL_mixer. Long Ogg Vorbis sounds (music) are not decoded whole: each
/// playing voice decodes its file as it goes (OggStream), so memory stays small and nothing long
/// happens on the main thread; shorter sounds are decoded whole once.
class SdlMixer final : public AudioDevice
{
  public:
    /// A decoded SDL_mixer chunk.
    struct SdlSound;
    /// A long sound played from its file.
    struct StreamedSound;
    /// Sounds at least this long are streamed.
    static constexpr double kStreamFromSeconds = 10.0;

    /// Opens the output SDL_AUDIODRIVER names (or SDL's default); when that fails it falls back
    /// to SDL's "dummy" driver, which mixes silently at the real rate. Headless starts on "dummy"
    /// unless SDL_AUDIODRIVER is set. nullptr (logged) when no output at all can be opened.
    static std::unique_ptr<SdlMixer> Open(bool headless);
    ~SdlMixer() override;
    /// True when the sound is played from its file rather than decoded whole.
    static bool IsStreamed(const Sound& sound);
    SdlMixer(const SdlMixer&) = delete;
    SdlMixer& operator=(const SdlMixer&) = delete;

    const std::string& DriverName() const override { return driver_; }
    std::uint64_t Generation() const override { return generation_; }
    std::shared_ptr<Sound> Decode(const std::string& path, std::string& error) override;
    /// Adds channels when all are busy.
    int Play(const Sound& sound, bool loop, float volume) override;
    void SetVolume(int channel, float volume) override;
    void Halt(int channel) override;
    bool IsPlaying(int channel) const override;
    int PlayingCount() const override;
    /// Channels holding a stream now (playing or ended but not yet reclaimed).
    int StreamCount() const;
    int ChannelCount() const override { return channels_; }

  private:
    SdlMixer() = default;
    static std::unique_ptr<SdlMixer> OpenHere(bool headless);
    struct Library;
    struct Streams;
    // Halts the channels whose stream has ended, so they read as free.
    void ReclaimEndedStreams() const;
    std::unique_ptr<Library> library_;
    std::unique_ptr<Streams> streams_;
    std::string driver_;
    std::uint64_t generation_ = 0;
    int channels_ = 0;
    int frequency_ = 0;
    int outputChannels_ = 0;
    int bytesPerSample_ = 0;
};

} // namespace engine
