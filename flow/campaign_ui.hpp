#pragma once

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/handle.hpp"
#include "engine/sequence/sequence.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace engine {
class AudioSource;
}
class CampaignLevelSelect;
class CampaignSpellSelect;
class GameConfigSO;
class ScreenFader;

/// The campaign map's controller: the spell choice after the first win of a spell level, the level
/// selection, and the save of changed progress whenever the level selection is switched to.
class CampaignUI : public engine::Component
{
  public:
    enum class State : std::int32_t
    {
        Undef = 0,
        SpellSelect = 1,
        LevelSelect = 2,
    };

    const GameConfigSO* gameConfig = nullptr;
    State state = State::Undef;
    std::int32_t simulatedEnteredLevel = 2;
    engine::Handle<ScreenFader> screenFader;
    engine::Handle<engine::AudioSource> audioSource;
    engine::Handle<CampaignSpellSelect> spellSelect;
    engine::Handle<CampaignLevelSelect> levelSelect;

    void SetState(State newState);
    void ProceedToLevelSelection();
    /// The level panel names this spell when it next shows (the spell just chosen).
    void AnnounceAcquiredSpell(const std::string& spellName) { acquiredSpellToAnnounce_ = spellName; }
    void ProceedToBattle(int levelIndex);
    void MenuButtonDown();
    void AndroidBackButtonDown();
    void PlayUIClick();
    /// True while a fade runs or the progress is being saved, so presses are ignored.
    bool InTransition() const;
    /// True when the spell panel is the first one for the game state as it stands.
    bool ShouldOpenSpellSelect() const;
    /// The won level whose spell the player may still choose (the battle just won first, then the
    /// lowest such level); none while four spells are held or nothing is won.
    std::optional<int> SpellRewardLevel() const;
    /// The level the spell panel shown now grants for; the choice records it.
    std::optional<int> SpellRewardLevelShown() const { return spellRewardLevel_; }

  protected:
    void Awake() override;
    void Start() override;

  private:
    void SaveCheck();
    engine::Sequence SaveSequence();

    engine::Subscription backKey_;
    bool saving_ = false;
    std::optional<int> spellRewardLevel_;
    std::optional<std::string> acquiredSpellToAnnounce_;
};
