#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

/// Web Audio behind the same face as the desktop mixer: sounds are decoded by the browser (off
/// the main thread; a sound started before its decoding ends starts when it ends) and played on
/// channels, added as more sounds overlap. Volumes are 0..1. The page's AudioContext may be held
/// suspended until the player's first gesture; sounds then count as playing for their length.
class WebAudioOutput
{
  public:
    struct Sound
    {
        int id = 0;
        double lengthSeconds = 0.0;
    };

    /// nullptr (logged) when the browser has no Web Audio.
    static std::unique_ptr<WebAudioOutput> Open();
    ~WebAudioOutput();
    WebAudioOutput(const WebAudioOutput&) = delete;
    WebAudioOutput& operator=(const WebAudioOutput&) = delete;

    const std::string& DriverName() const { return driver_; }
    std::uint64_t Generation() const { return generation_; }

    /// Hands an OGG or WAV file to the browser's decoder; nullptr with `error` set when the file is
    /// missing or empty.
    std::shared_ptr<Sound> Decode(const std::string& path, std::string& error);
    static double LengthSeconds(const Sound& sound) { return sound.lengthSeconds; }

    int Play(const Sound& sound, bool loop, float volume);
    void SetVolume(int channel, float volume);
    void Halt(int channel);
    bool IsPlaying(int channel) const;
    int PlayingCount() const;
    int ChannelCount() const;

  private:
    WebAudioOutput() = default;
    std::string driver_ = "webaudio";
    std::uint64_t generation_ = 0;
};

} // namespace engine
