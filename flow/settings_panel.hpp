#pragma once

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "flow/flow_button.hpp"

#include <string>

/// The game menu's "Nastavení": the player's volumes with their mutes, fast duels, reduced motion,
/// larger text and (on the desktop) fullscreen, and "Výchozí nastavení" to take the defaults back.
/// Every press applies and stores its change at once (PlayerSettings); "Zpět" and the back key
/// return to the menu.
class SettingsPanel : public engine::Component, public ButtonHandlerTarget
{
  public:
    void Show();
    void Hide();
    bool Shown() const;

    bool HandleButton(const std::string& handler) override;
    bool HasButtonHandler(const std::string& handler) const override;

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    void Refresh();
    void SetLabel(const char* object, const std::string& text);

    engine::Subscription changed_;
};
