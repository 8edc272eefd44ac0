#pragma once
#include "engine/audio/audio_clip.hpp"

#include <optional>
#include <string>
#include <vector>

namespace engine {
class AudioSource;
}

/// Every sound effect clip of the game, and the ways to play one on a given audio source.
class SoundDatabaseSO
{
  public:
    engine::AudioClip uiClick;
    engine::AudioClip battleHustle;
    engine::AudioClip cardPicked;
    engine::AudioClip cardPlayed;
    engine::AudioClip cardRevealed;
    engine::AudioClip spellPlayed;
    engine::AudioClip spellPurchased;
    engine::AudioClip moraleBoostCardRevealed;
    engine::AudioClip moraleNeutralCardRevealed;
    engine::AudioClip moraleDecreaseCardRevealed;
    engine::AudioClip fightSwordsDrawn;
    std::vector<engine::AudioClip> fightSteps;
    engine::AudioClip fightEndedAsDrawGame;
    engine::AudioClip fightEndedWithSuccess;
    engine::AudioClip fightEndedWithFailure;
    /// Run-time memory of the no-repeat rule, never authored.
    engine::AudioClip lastPlayedFightStep;

    /// One-shot over whatever the source plays; nothing for an empty clip.
    void Play(engine::AudioSource& audioSource, const engine::AudioClip& audioClip) const;
    /// Stops the source and plays the clip as its own; an empty clip leaves the source untouched.
    void PlayExclusive(engine::AudioSource& audioSource, const engine::AudioClip& audioClip) const;
    void PlayUIClick(engine::AudioSource& audioSource) const;
    /// A random fight step as a one-shot, redrawn (up to five draws in all) while it repeats the last.
    void PlayRandomFightStep(engine::AudioSource& audioSource);

    static constexpr int kMaxFightStepDraws = 5;

    /// Reads the clip fields from a content file (clips by content path); a missing clip field stays
    /// empty. nullopt, with an error logged, when the file is missing or not a JSON object.
    static std::optional<SoundDatabaseSO> Load(const std::string& contentPath);
};
