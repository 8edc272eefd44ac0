#pragma once
#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "toolkit/music_track.hpp"
#include "toolkit/music_tracklist_so.hpp"

#include <memory>

namespace engine {
class AudioSource;
}

/// The one background music player of a run. It survives scene loads, switches tracks without
/// restarting the one already playing, and fades out on game time. Needs an AudioSource on its
/// object (one is added when missing).
class Music : public engine::Component
{
  public:
    static constexpr int unsetMusicTrackEnumVal = -1;

    /// The surviving player; empty before the first one wakes and once it is destroyed.
    static engine::Handle<Music> instance;

    bool playTrack0OnStart = false;
    bool dontDestroyOnLoad = true;
    float defaultFadeLength = 0.5f;
    std::shared_ptr<const MusicTracklistSO> tracklist;

    MusicTrack CurrentTrack() const { return currentTrack_; }
    float initialVolume() const { return initialVolume_; }
    engine::AudioSource* audioSource() const { return source_.Get(); }

    /// Stops a running fade-out; starts the track from the beginning at initialVolume unless it is
    /// already the current one. A track outside the list logs an error and changes nothing else.
    void PlayMusicTrack(MusicTrack trackToPlay);
    /// Sets the source's looping first.
    void PlayMusicTrack(MusicTrack trackToPlay, bool loopedPlayback);
    void Stop();
    void StopWithFadeOut();
    void StopWithFadeOut(float fadeOutLength);
    bool IsFadingOut() const { return IsSequenceRunning(fade_); }

  protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    engine::Sequence FadeOut(float length);

    engine::Handle<engine::AudioSource> source_;
    float initialVolume_ = 1.0f;
    MusicTrack currentTrack_ = MusicTrack::None;
    engine::SequenceId fade_ = 0;
    bool duplicate_ = false;
};
