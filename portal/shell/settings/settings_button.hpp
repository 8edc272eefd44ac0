#pragma once

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"

#include <string>

namespace Zelvor::Settings {

/// Binds the UI button on its object to one of the overlay's handlers, named as the layout gives
/// it: "ButtonMenuHandler_Inspector", "ButtonLoginHandler_Inspector", "ButtonLogoutHandler_Inspector"
/// or "ButtonRegisterHandler_Inspector".
class SettingsButton : public engine::Component
{
  public:
    std::string handler;

    /// True for one of the four handler names.
    static bool IsHandlerName(const std::string& name);

  protected:
    void Awake() override;

  private:
    void Press();
    engine::Subscription click_;
};

} // namespace Zelvor::Settings
