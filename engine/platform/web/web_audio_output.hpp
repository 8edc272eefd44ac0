#pragma once
#include "engine/platform/audio_device.hpp"

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

/// Web Audio behind the same face as the desktop mixer: sounds are decoded by the browser (off
/// the main thread; a sound started before its decoding ends starts when it ends) and played on
/// channels, added as more sounds overlap. Volumes are 0..1. The page's AudioContext may be held
/// suspended until the player's first gesture; sounds then count as playing for their length.
class WebAudioOutput final : public AudioDevice
{
  public:
    struct WebSound : Sound
    {
        int id = 0;
    };

    /// nullptr (logged) when the browser has no Web Audio.
    static std::unique_ptr<WebAudioOutput> Open();
    ~WebAudioOutput() override;
    WebAudioOutput(const WebAudioOutput&) = delete;
    WebAudioOutput& operator=(const WebAudioOutput&) = delete;

    const std::string& DriverName() const override { return driver_; }
    std::uint64_t Generation() const override { return generation_; }

    /// Hands an OGG or WAV file to the browser's decoder; nullptr with `error` set when the file is
    /// missing or empty.
    std::shared_ptr<Sound> Decode(const std::string& path, std::string& error) override;

    int Play(const Sound& sound, bool loop, float volume) override;
    void SetVolume(int channel, float volume) override;
    void Halt(int channel) override;
    bool IsPlaying(int channel) const override;
    int PlayingCount() const override;
    int ChannelCount() const override;

  private:
    WebAudioOutput() = default;
    std::string driver_ = "webaudio";
    std::uint64_t generation_ = 0;
};

} // namespace engine
