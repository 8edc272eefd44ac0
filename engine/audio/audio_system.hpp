#pragma once
#include "engine/audio/audio_clip.hpp"
#include "engine/core/subsystem.hpp"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace engine {

struct EngineConfig;
class AudioDevice;

/// Which of the player's volumes a sound follows (on top of the master volume).
enum class AudioGroup
{
    Sounds,
    Music,
};

/// The sound output over the platform's AudioDevice (SDL_mixer on desktop). Without a usable device (headless, CI, no
/// sound card) it mixes on a silent driver, and if even that fails it stays closed: clips then carry only their length
/// and sources track playing by time, so game logic runs the same either way.
///
/// A game in a window opens its output in the background, so a slow or missing sound device does not hold up the
/// first frame: until the output is there the game runs silent, and looping sounds (music) that play by then join
/// in at the first frame after it opened. Headless runs open it at once, so their frames are reproducible. The
/// background thread is the only one to touch the sound library until the main thread has taken the output in.
class AudioSystem : public Subsystem
{
  public:
    enum class Opening
    {
        Now,
        InBackground
    };

    /// The output the environment names (SDL_AUDIODRIVER on desktop), or the default device, opened at once.
    AudioSystem();
    /// Headless uses the silent driver unless SDL_AUDIODRIVER says otherwise, and opens it at once; a window
    /// opens its output in the background.
    explicit AudioSystem(const EngineConfig& config);
    AudioSystem(const EngineConfig& config, Opening opening);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    /// The live audio system (the latest created), or nullptr.
    static AudioSystem* Current();

    /// True when sounds are really mixed (possibly into a silent driver).
    bool IsMixing() const { return mixer_ != nullptr; }
    /// True while the output is still being opened in the background.
    bool IsOpening() const { return opener_.joinable(); }
    /// Waits for a background opening to end and takes its output in; IsMixing() then tells how it went.
    void WaitUntilOpen();
    /// Changes each time an output is taken in (0 while none is): a source that played silent before
    /// can tell that a sound output has come since.
    std::uint64_t OutputGeneration() const { return outputGeneration_; }
    /// Takes in an output opened in the background once it is ready.
    void BeginFrame(Engine& engine) override;
    /// The platform's output; nullptr when closed.
    AudioDevice* Device() const { return mixer_.get(); }
    /// The backend's name of the output driver; empty when closed.
    const std::string& DriverName() const;

    /// Scales every sound, 0..1 (0 mutes). Process-wide like a listener's volume; starts at 1.
    static void SetMasterVolume(float volume);
    static float MasterVolume();
    /// Scales every sound of one group, 0..1, below the master volume; each starts at 1.
    static void SetGroupVolume(AudioGroup group, float volume);
    static float GroupVolume(AudioGroup group);

    /// One sound playing on a channel; stale once the channel moves on to another sound.
    struct Voice
    {
        int channel = -1;
        std::uint64_t serial = 0;
        explicit operator bool() const { return channel >= 0; }
    };
    /// Starts a clip at a volume (before the master volume); an empty voice when nothing can play.
    Voice Start(const AudioClip& clip, bool loop, float volume, AudioGroup group = AudioGroup::Sounds);
    void SetVolume(Voice voice, float volume);
    void Stop(Voice voice);
    bool IsSounding(Voice voice) const;
    /// Channels playing anything, and channels allocated (they grow as sounds overlap).
    int SoundingVoices() const;
    int ChannelCount() const;

    /// Decodes the clip for this output unless it already is; false (with the reason) on failure.
    bool Prepare(AudioClip::Data& clip, std::string* error = nullptr);

  private:
    void Open(bool headless, Opening opening);
    void TakeInOutput(std::unique_ptr<AudioDevice> device);
    bool Owns(Voice voice) const;
    void ApplyVolume(int channel);

    std::unique_ptr<AudioDevice> mixer_;
    std::uint64_t outputGeneration_ = 0;
    // A background opening: the thread hands its device over through `opened_` and then sets `ready_`.
    std::thread opener_;
    std::unique_ptr<AudioDevice> opened_;
    std::atomic<bool> ready_{false};
    std::vector<std::uint64_t> channelSerial_;
    std::vector<float> channelVolume_;
    std::vector<AudioGroup> channelGroup_;
};

} // namespace engine
