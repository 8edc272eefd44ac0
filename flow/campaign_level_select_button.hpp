#pragma once

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/handle.hpp"

#include <cstdint>

namespace engine {
class GameObject;
class UiButton;
class UiImage;
class UiText;
} // namespace engine
class CampaignLevelSelect;
class LevelSO;

/// One campaign level on the map: open up to the reached level, marked while its spell is still
/// to be won, labelled with the level's place and year.
class CampaignLevelSelectButton : public engine::Component
{
  public:
    const LevelSO* levelDef = nullptr;
    engine::Handle<engine::UiButton> button;
    engine::Handle<engine::UiImage> containsSpellMarker;
    /// Shown on a level already won.
    engine::Handle<engine::GameObject> wonMarker;
    engine::Handle<CampaignLevelSelect> levelSelect;
    /// The place and year under the button.
    engine::Handle<engine::UiText> placeLabel;

    /// The level's index, or the smallest 32-bit integer without a definition.
    std::int32_t LevelIndex() const;
    void SetInitialButtonState();
    /// The level lies below the reached one, so it has been won.
    bool Won() const;
    /// The level grants a spell that has not been taken yet (its marker is shown).
    bool SpellStillToWin() const;
    void ThisButtonDown();

  protected:
    void Awake() override;
    void Start() override;

  private:
    engine::Subscription click_;
};
