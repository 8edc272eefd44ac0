/*
 * Loads sound clips from a JSON content file and plays them on a source the caller supplies. A
 * field that is absent or not a string becomes an empty clip, and the play methods skip empty
 * clips, so an incomplete file costs silence and not a failure. The random fight step is the one
 * playback path that keeps state, remembering the last clip drawn to avoid immediate repeats.
 */
#include "toolkit/sound_database_so.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/log/format.hpp"
#include "engine/log/log.hpp"
#include "toolkit/content_file.hpp"
#include "toolkit/list_extensions.hpp"

void SoundDatabaseSO::Play(engine::AudioSource& audioSource, const engine::AudioClip& audioClip) const
{
    if (audioClip) audioSource.PlayOneShot(audioClip);
}

void SoundDatabaseSO::PlayExclusive(engine::AudioSource& audioSource, const engine::AudioClip& audioClip) const
{
    if (!audioClip) return;
    audioSource.Stop();
    audioSource.clip = audioClip;
    audioSource.Play();
}

void SoundDatabaseSO::PlayUIClick(engine::AudioSource& audioSource) const
{
    // Exclusive playback makes quick clicks restart the sound instead of stacking, and also cuts
    // off whatever else this source was playing.
    PlayExclusive(audioSource, uiClick);
}

void SoundDatabaseSO::PlayRandomFightStep(engine::AudioSource& audioSource)
{
    if (fightSteps.empty()) return;
    engine::AudioClip drawn = ListExtensions::Random(fightSteps);
    // The draw above counts as the first, so at most four redraws follow. The cap ends the loop
    // when the list holds a single clip, which then simply repeats. With two different clips, a
    // repeat gets through only when all five draws match the last one, 1 time in 32.
    for (int draws = 1; draws < kMaxFightStepDraws && drawn == lastPlayedFightStep; ++draws)
        drawn = ListExtensions::Random(fightSteps);
    lastPlayedFightStep = drawn;
    Play(audioSource, drawn);
}

namespace {
engine::AudioClip ClipAt(const engine::Json& json, const char* key)
{
    auto it = json.find(key);
    // A missing key and a value of the wrong type are treated alike, and neither is logged.
    if (it == json.end() || !it->is_string()) return {};
    return engine::AudioClip::Load(ContentFile(it->get<std::string>()));
}
} // namespace

std::optional<SoundDatabaseSO> SoundDatabaseSO::Load(const std::string& contentPath)
{
    std::optional<engine::Json> json = ReadContentJson(contentPath);
    if (!json) return std::nullopt;
    if (!json->is_object())
    {
        engine::Log::Error(engine::Format("Cannot read {0}: not a JSON object", contentPath));
        return std::nullopt;
    }
    SoundDatabaseSO db;
    db.uiClick = ClipAt(*json, "uiClick");
    db.battleHustle = ClipAt(*json, "battleHustle");
    db.cardPicked = ClipAt(*json, "cardPicked");
    db.cardPlayed = ClipAt(*json, "cardPlayed");
    db.cardRevealed = ClipAt(*json, "cardRevealed");
    db.spellPlayed = ClipAt(*json, "spellPlayed");
    db.spellPurchased = ClipAt(*json, "spellPurchased");
    db.moraleBoostCardRevealed = ClipAt(*json, "moraleBoostCardRevealed");
    db.moraleNeutralCardRevealed = ClipAt(*json, "moraleNeutralCardRevealed");
    db.moraleDecreaseCardRevealed = ClipAt(*json, "moraleDecreaseCardRevealed");
    db.fightSwordsDrawn = ClipAt(*json, "fightSwordsDrawn");
    if (auto steps = json->find("fightSteps"); steps != json->end() && steps->is_array())
        for (const auto& step : *steps)
            if (step.is_string())
                db.fightSteps.push_back(engine::AudioClip::Load(ContentFile(step.get<std::string>())));
    db.fightEndedAsDrawGame = ClipAt(*json, "fightEndedAsDrawGame");
    db.fightEndedWithSuccess = ClipAt(*json, "fightEndedWithSuccess");
    db.fightEndedWithFailure = ClipAt(*json, "fightEndedWithFailure");
    return db;
}
