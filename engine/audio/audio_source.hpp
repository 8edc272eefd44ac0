#pragma once
#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/component.hpp"

#include <vector>

namespace engine {

/// Plays clips from a game object. Playing is tracked on the real-time clock (time scale does not
/// slow sound), the same whether or not a sound output is open, so a non-looping clip stops
/// playing after its length in every mode. Disabling or destroying the source stops its sounds.
/// A clip that started while no output was open yet (it opens in the background) and still plays is
/// heard from the frame the output comes, from its beginning; one-shots started silent stay silent.
class AudioSource : public Component
{
  public:
    /// The clip Play() starts; changing it does not affect a sound already playing.
    AudioClip clip;
    /// Repeat the clip; switching it while the clip plays takes effect at the clip's end.
    bool loop = false;
    /// Start the clip each time the source is enabled.
    bool playOnEnable = false;
    /// Whose volume the source's sounds follow: the music's or the other sounds'.
    AudioGroup group = AudioGroup::Sounds;

    /// Starts the clip from its beginning (restarting it if it plays). Nothing without a clip.
    void Play();
    /// Plays a clip once over whatever this source plays, at volume × volumeScale; it does not
    /// count as the source playing and is not restarted by Play().
    void PlayOneShot(const AudioClip& oneShot, float volumeScale = 1.0f);
    /// Stops the clip and every one-shot.
    void Stop();

    bool IsPlaying() const { return playing_; }
    /// Seconds into the playing clip (0 when stopped).
    float time() const { return playing_ ? elapsed_ : 0.0f; }
    /// 0..1; applies at once to everything this source plays (fades and tweens set it every frame).
    float volume() const { return volume_; }
    void SetVolume(float volume);
    /// One-shots still sounding.
    int ActiveOneShots() const { return static_cast<int>(oneShots_.size()); }

  protected:
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    struct OneShot
    {
        AudioClip clip;
        AudioSystem::Voice voice;
        float elapsed = 0.0f;
        float scale = 1.0f;
        std::uint64_t startFrame = 0;
    };

    bool CanPlay(const char* what);
    float FrameSeconds(std::uint64_t startFrame) const;

    bool playing_ = false;
    float elapsed_ = 0.0f;
    float volume_ = 1.0f;
    AudioClip playingClip_;
    AudioSystem::Voice voice_;
    // Whether the voice was started looping: it must then be halted when the clip ends.
    bool voiceLoops_ = false;
    // The output the clip was last started on (0: none was open); a clip started before the output
    // opened joins in once it has.
    std::uint64_t voiceOutput_ = 0;
    std::uint64_t startFrame_ = 0;
    std::vector<OneShot> oneShots_;
};

} // namespace engine
