/*
 * Connects a button's click to one of the overlay's methods, chosen by the name held in handler.
 * Awake subscribes to the click, and each press finds the overlay among the parents and calls the
 * matching method.
 */
#include "portal/shell/settings/settings_button.hpp"

#include "engine/core/game_object.hpp"
#include "engine/log/format.hpp"
#include "engine/log/log.hpp"
#include "engine/ui/ui_button.hpp"
#include "portal/shell/settings/settings.hpp"

#include <array>
#include <utility>

namespace Zelvor::Settings {

namespace {
using Handler = void (Settings::*)();
// Serves both the name check and the call, so a new handler needs just one row here.
constexpr std::array<std::pair<const char*, Handler>, 4> kHandlers = {{
    {"ButtonMenuHandler_Inspector", &Settings::ButtonMenuHandler_Inspector},
    {"ButtonLoginHandler_Inspector", &Settings::ButtonLoginHandler_Inspector},
    {"ButtonLogoutHandler_Inspector", &Settings::ButtonLogoutHandler_Inspector},
    {"ButtonRegisterHandler_Inspector", &Settings::ButtonRegisterHandler_Inspector},
}};
} // namespace

bool SettingsButton::IsHandlerName(const std::string& name)
{
    for (const auto& [known, method] : kHandlers)
        if (name == known) return true;
    return false;
}

void SettingsButton::Awake()
{
    auto* button = gameObject().GetComponent<engine::UiButton>();
    if (button == nullptr)
    {
        engine::Log::Error(engine::Format("SettingsButton on \"{0}\" has no UiButton", gameObject().name()));
        return;
    }
    click_ = button->onClick.Subscribe([this] { Press(); });
}

void SettingsButton::Press()
{
    // Looked up at each press, so Awake does not depend on the overlay being there.
    Settings* overlay = gameObject().GetComponentInParent<Settings>();
    if (overlay == nullptr) return;
    // A name that is not in the table matches no row, and the press does nothing.
    for (const auto& [name, method] : kHandlers)
        if (handler == name) (overlay->*method)();
}

} // namespace Zelvor::Settings
