/*
 * Ties the server status call to an event hub whose traits supply one Type, the shared CallStatus
 * and a response that holds a time in two forms.
 */
#pragma once

#include "portal/net/data/date_time.hpp"
#include "portal/net/events/call_status.hpp"
#include "portal/net/events/event_hub.hpp"

#include <cstdint>
#include <string>

namespace Zelvor::Network::Events {

struct ServerStatusResponse
{
    CallStatus eventStatus = CallStatus::OK;
    std::string status;
    // Has to change together with `dateTime`, which gives the same moment as a local date and
    // time.
    std::int64_t milliseconds = 0;
    /// Local date and time of `milliseconds`.
    Data::DateTime dateTime;
    std::int64_t code = 0;
    std::string error;
};

struct ServerStatus_GetServerStatusEventTraits
{
    enum class Type
    {
        GET_SERVER_STATUS = 0,
    };
    using Status = CallStatus;
    using Response = ServerStatusResponse;
};
class ServerStatus_GetServerStatusEvent
    : public EventHub<ServerStatus_GetServerStatusEvent, ServerStatus_GetServerStatusEventTraits>
{
};

} // namespace Zelvor::Network::Events
