#pragma once

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"

class CampaignSpellSelectButton;
class CampaignUI;

/// The spell choice of the campaign map, shown once after the first win of a spell level.
class CampaignSpellSelect : public engine::Component
{
  public:
    engine::Handle<CampaignUI> campaign;

    /// Records the chosen spell and goes on to the level selection. Presses while the screen
    /// fades are ignored, so one choice is never stored twice.
    void SpellSelectButtonDown(CampaignSpellSelectButton& buttonDownRef);

  protected:
    void Awake() override;
};
