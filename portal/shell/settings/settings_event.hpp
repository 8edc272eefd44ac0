#pragma once

#include "portal/net/events/event_hub.hpp"

namespace Zelvor::Settings::Events {

struct SettingsEventTraits
{
    enum class Type
    {
        MENU_OPEN = 0,
        MENU_CLOSE = 1,
        TOKEN = 2,
        LOGIN_AUTO = 3,
        LOGIN_MANUAL = 4,
        LOGOUT = 5,
    };
    enum class Status
    {
        OK = 0,
        ERROR = 1,
        NETWORK_ERROR = 2,
        HTTP_ERROR = 3,
    };
    struct Response
    {
        Status eventStatus = Status::OK;
    };
};

/// The overlay's object, or nullptr with the error "Settings prefab is missing!".
engine::GameObject* SettingsEventOwner();

/// Every step of the settings overlay; lives on the overlay's object.
class SettingsEvent : public Zelvor::Network::Events::EventHub<SettingsEvent, SettingsEventTraits, &SettingsEventOwner>
{
};

/// "OK", "ERROR", "NETWORK_ERROR" or "HTTP_ERROR".
const char* StatusName(SettingsEvent::Status status);

} // namespace Zelvor::Settings::Events
