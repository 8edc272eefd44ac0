/*
 * Declares the panel between the level buttons and CampaignUI, which takes presses both directly
 * and by handler name.
 */
#pragma once

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "flow/flow_button.hpp"

namespace engine {
class GameObject;
}
class CampaignLevelSelectButton;
class CampaignUI;

/// The level selection panel of the campaign map.
class CampaignLevelSelect : public engine::Component, public ButtonHandlerTarget
{
  public:
    // Looked up by name in Awake only if it is not already set.
    engine::Handle<engine::GameObject> menuButton;
    // Found among the parents in Awake; while it is empty, presses have no effect.
    engine::Handle<CampaignUI> campaignUI;

    void UpdateAllButtonsState();
    void LevelSelectButtonDown(CampaignLevelSelectButton& buttonDownRef);

    bool HandleButton(const std::string& handler) override;
    bool HasButtonHandler(const std::string& handler) const override;

  protected:
    void Awake() override;
};
