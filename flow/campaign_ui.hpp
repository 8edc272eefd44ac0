#pragma once

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/handle.hpp"
#include "engine/sequence/sequence.hpp"

#include <cstdint>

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
    void ProceedToBattle(int levelIndex);
    void MenuButtonDown();
    void AndroidBackButtonDown();
    void PlayUIClick();
    /// True while a fade runs or the progress is being saved, so presses are ignored.
    bool InTransition() const;
    /// True when the spell panel is the first one for the game state as it stands.
    bool ShouldOpenSpellSelect() const;

  protected:
    void Awake() override;
    void Start() override;

  private:
    void SaveCheck();
    engine::Sequence SaveSequence();

    engine::Subscription backKey_;
    bool saving_ = false;
};
