#include "toolkit/music.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/log/format.hpp"
#include "engine/log/log.hpp"
#include "toolkit/smooth_step.hpp"

engine::Handle<Music> Music::instance;

void Music::Awake()
{
    if (instance)
    {
        duplicate_ = true;
        world().Destroy(gameObject());
        return;
    }
    instance = this;
    if (dontDestroyOnLoad) world().MarkPersistent(gameObject());
    engine::AudioSource* source = gameObject().GetComponent<engine::AudioSource>();
    if (!source) source = &gameObject().AddComponent<engine::AudioSource>();
    source_ = source;
    // The player's music volume, not the sounds', scales the tracks.
    source->group = engine::AudioGroup::Music;
    initialVolume_ = source->volume();
}

void Music::Start()
{
    if (playTrack0OnStart) PlayMusicTrack(MusicTrack::Home);
}

void Music::OnDestroy()
{
    if (!duplicate_ && instance.Get() == this) instance.Reset();
}

void Music::PlayMusicTrack(MusicTrack trackToPlay, bool loopedPlayback)
{
    // Applied even when the track is already current, so looping can be changed without a restart.
    if (auto* source = source_.Get()) source->loop = loopedPlayback;
    PlayMusicTrack(trackToPlay);
}

void Music::PlayMusicTrack(MusicTrack trackToPlay)
{
    StopSequence(fade_);
    fade_ = 0;
    if (trackToPlay == currentTrack_) return;
    const int index = static_cast<int>(trackToPlay);
    const int count = tracklist ? static_cast<int>(tracklist->tracks.size()) : 0;
    engine::AudioSource* source = source_.Get();
    // None (-1) fails the range test, and without a tracklist the count is 0, so every index
    // fails.
    if (index < 0 || index >= count || !source)
    {
        engine::Log::Error(engine::Format("Music track {0} is not in the tracklist", trackToPlay));
        return;
    }
    // A fade-out leaves the source quiet, so the full level is restored before playing.
    source->SetVolume(initialVolume_);
    source->clip = tracklist->tracks[static_cast<std::size_t>(index)];
    source->Play();
    currentTrack_ = trackToPlay;
}

void Music::Stop()
{
    if (auto* source = source_.Get()) source->Stop();
    currentTrack_ = MusicTrack::None;
}

void Music::StopWithFadeOut()
{
    StopWithFadeOut(defaultFadeLength);
}

void Music::StopWithFadeOut(float fadeOutLength)
{
    StopSequence(fade_);
    fade_ = StartSequence(FadeOut(fadeOutLength));
}

engine::Sequence Music::FadeOut(float length)
{
    float t = 0.0f;
    while (t <= length)
    {
        // With a length of 0.5, t = 0.25 gives a smooth step of 0.5 and so half the initial
        // volume.
        if (auto* source = source_.Get()) source->SetVolume(initialVolume_ * (1.0f - SmoothStep01(t, length)));
        co_await engine::NextFrame{};
        t += world().time().deltaTime;
    }
    Stop();
}
