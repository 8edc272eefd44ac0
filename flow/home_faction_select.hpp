#pragma once

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "flow/flow_button.hpp"
#include "game/game_controller.hpp"

class HomeUI;

/// The faction choice of the Home scene; only the first press after the panel is shown counts.
class HomeFactionSelect : public engine::Component, public ButtonHandlerTarget
{
  public:
    engine::Handle<HomeUI> home;

    void HussitesButtonDown();
    void CrusadersButtonDown();
    void FactionSelected(GameController::GameFaction selectedFaction);
    void MenuButtonDown();

    bool HandleButton(const std::string& handler) override;
    bool HasButtonHandler(const std::string& handler) const override;

  protected:
    void Awake() override;
    void OnEnable() override;
};
