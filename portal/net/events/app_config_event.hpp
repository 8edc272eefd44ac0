/*
 * Defines what listeners of the app configuration call receive and the hub that delivers it. A
 * listener registered under GET_APP_CONFIG gets an AppConfigResponse by const reference,
 * synchronously, when InvokeEvent is called.
 */
#pragma once

#include "portal/net/events/call_status.hpp"
#include "portal/net/events/event_hub.hpp"

#include <cstdint>
#include <string>

namespace Zelvor::Network::Events {

struct AppConfigResponse
{
    // Starts as OK, so code announcing a failure has to set it explicitly.
    CallStatus eventStatus = CallStatus::OK;
    std::string status;
    /// The whole reply text as received, envelope included.
    std::string config;
    std::string urnServiceUrl;
    std::string appUrnPath;
    std::string token;
    std::int32_t sessionTicket = 0;
    std::string applicationName;
    std::string applicationVersion;
    bool saveStateEnabled = false;
    bool saveScoreEnabled = false;
    std::int32_t saveStateMaxSlots = 0;
    std::string playerName;
    std::string playerGender;
    bool playerLogged = false;
    std::int32_t playerId = 0;
    std::int64_t code = 0;
    std::string error;
};

struct AppConfig_GetAppConfigEventTraits
{
    enum class Type
    {
        GET_APP_CONFIG = 0,
    };
    using Status = CallStatus;
    using Response = AppConfigResponse;
};
// Passing itself to EventHub gives this hub its own static `instance`; the body stays empty
// because all operations are inherited.
class AppConfig_GetAppConfigEvent : public EventHub<AppConfig_GetAppConfigEvent, AppConfig_GetAppConfigEventTraits>
{
};

} // namespace Zelvor::Network::Events
