#include "engine/audio/audio_source.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/log/format.hpp"
#include "engine/log/log.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

bool AudioSource::CanPlay(const char* what)
{
    if (IsActiveAndEnabled()) return true;
    Log::Warning(Format("Cannot {0} on {1}: its audio source is disabled or inactive", what, gameObject().name()));
    return false;
}

float AudioSource::FrameSeconds(std::uint64_t startFrame) const
{
    const Time& clock = world().time();
    // The frame a sound starts in has mostly passed already; its time counts from the next frame.
    return clock.frameCount == startFrame ? 0.0f : clock.unscaledDeltaTime;
}

void AudioSource::Play()
{
    if (clip.IsEmpty() || !CanPlay("play")) return;
    AudioSystem* system = AudioSystem::Current();
    if (system != nullptr) system->Stop(voice_);
    playingClip_ = clip;
    playing_ = true;
    elapsed_ = 0.0f;
    startFrame_ = world().time().frameCount;
    voiceLoops_ = loop;
    voice_ = system != nullptr ? system->Start(playingClip_, loop, volume_, group) : AudioSystem::Voice{};
    voiceOutput_ = system != nullptr ? system->OutputGeneration() : 0;
}

void AudioSource::PlayOneShot(const AudioClip& oneShot, float volumeScale)
{
    if (oneShot.IsEmpty() || !CanPlay("play a one-shot")) return;
    OneShot shot;
    shot.clip = oneShot;
    shot.scale = std::max(volumeScale, 0.0f);
    shot.startFrame = world().time().frameCount;
    if (AudioSystem* system = AudioSystem::Current())
        shot.voice = system->Start(oneShot, false, volume_ * shot.scale, group);
    oneShots_.push_back(std::move(shot));
}

void AudioSource::Stop()
{
    if (AudioSystem* system = AudioSystem::Current())
    {
        system->Stop(voice_);
        for (const OneShot& shot : oneShots_)
            system->Stop(shot.voice);
    }
    playing_ = false;
    elapsed_ = 0.0f;
    voice_ = {};
    playingClip_ = {};
    oneShots_.clear();
}

void AudioSource::SetVolume(float volume)
{
    // std::clamp lets NaN through, because every comparison with it is false, so NaN is turned
    // into silence first.
    volume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    AudioSystem* system = AudioSystem::Current();
    if (system == nullptr) return;
    system->SetVolume(voice_, volume_);
    for (const OneShot& shot : oneShots_)
        system->SetVolume(shot.voice, volume_ * shot.scale);
}

void AudioSource::OnEnable()
{
    if (playOnEnable) Play();
}

void AudioSource::Update()
{
    AudioSystem* system = AudioSystem::Current();
    if (playing_ && !voice_ && system != nullptr && system->IsMixing() && voiceOutput_ != system->OutputGeneration())
    {
        // The output has opened since this clip started silent (a start-up jingle, the music).
        voiceOutput_ = system->OutputGeneration();
        voice_ = system->Start(playingClip_, voiceLoops_, volume_, group);
    }
    if (playing_)
    {
        elapsed_ += FrameSeconds(startFrame_);
        const float length = playingClip_.length();
        if (length <= 0.0f)
        {
            // A clip of unknown length plays for as long as the output keeps it going.
            if (!loop && (system == nullptr || !system->IsSounding(voice_))) Stop();
        }
        else if (elapsed_ >= length)
        {
            if (loop)
            {
                elapsed_ = std::fmod(elapsed_, length);
                // Looping was switched on during a single pass: start the sound's next pass.
                if (system != nullptr && system->IsMixing() && !system->IsSounding(voice_))
                {
                    voice_ = system->Start(playingClip_, true, volume_, group);
                    voiceLoops_ = true;
                }
            }
            else
            {
                // A single pass ends by itself; a looping voice (loop switched off) must be cut.
                if (system != nullptr && voiceLoops_) system->Stop(voice_);
                playing_ = false;
                elapsed_ = 0.0f;
                voice_ = {};
                playingClip_ = {};
            }
        }
    }
    for (OneShot& shot : oneShots_)
        shot.elapsed += FrameSeconds(shot.startFrame);
    std::erase_if(oneShots_, [](const OneShot& shot) { return shot.elapsed >= shot.clip.length(); });
}

void AudioSource::OnDisable()
{
    Stop();
}

void AudioSource::OnDestroy()
{
    Stop();
}

} // namespace engine
