#pragma once
#include "engine/platform/audio_device.hpp"

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

/// The AudioDevice over SDL_mixer.
class SdlMixer final : public AudioDevice
{
  public:
    /// A decoded SDL_mixer chunk.
    struct SdlSound;

    /// Opens the output SDL_AUDIODRIVER names (or SDL's default); when that fails it falls back
    /// to SDL's "dummy" driver, which mixes silently at the real rate. Headless starts on "dummy"
    /// unless SDL_AUDIODRIVER is set. nullptr (logged) when no output at all can be opened.
    static std::unique_ptr<SdlMixer> Open(bool headless);
    ~SdlMixer() override;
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
    int ChannelCount() const override { return channels_; }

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
