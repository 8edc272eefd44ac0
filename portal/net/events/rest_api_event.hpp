/*
 * Defines a hub with a single INIT type, whose traits carry their own Status enum and a Response
 * that starts out as OK.
 */
#pragma once

#include "portal/net/events/event_hub.hpp"

namespace Zelvor::Network::Events {

struct RestAPIEventTraits
{
    enum class Type
    {
        INIT = 0,
    };
    enum class Status
    {
        OK = 0,
        ERROR = 1,
    };
    struct Response
    {
        Status eventStatus = Status::OK;
    };
};

/// Announces the client's start-up.
class RestAPIEvent : public EventHub<RestAPIEvent, RestAPIEventTraits>
{
};

} // namespace Zelvor::Network::Events
