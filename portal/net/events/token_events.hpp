/*
 * Declares the event hubs of four token calls, with a traits struct for each. A hub passes itself
 * and its traits to EventHub, so its Type, Status and Response are fixed at compile time.
 * CreateToken has a Response of its own, while the other three calls share one.
 */
#pragma once

#include "portal/net/events/call_status.hpp"
#include "portal/net/events/event_hub.hpp"

#include <cstdint>
#include <string>

namespace Zelvor::Network::Events {

struct Token_CreateTokenEventTraits
{
    enum class Type
    {
        CREATE_TOKEN = 0,
    };
    using Status = CallStatus;
    // Has to follow the Status alias, because its first member is declared with it.
    struct Response
    {
        Status eventStatus = Status::OK;
        std::string status;
        std::string token;
        std::string sessionCreated;
        std::string error;
        std::int64_t code = 0;
    };
};
class Token_CreateTokenEvent : public EventHub<Token_CreateTokenEvent, Token_CreateTokenEventTraits>
{
};

/// The Response of the token calls that carry no result of their own.
struct TokenStatusResponse
{
    CallStatus eventStatus = CallStatus::OK;
    std::string status;
    std::string error;
    std::int64_t code = 0;
};

struct Token_GetStatusEventTraits
{
    enum class Type
    {
        // The enumerators of all four calls are 0, but their enum classes are distinct types, so
        // one hub's Type does not convert to another's.
        GET_STATUS = 0,
    };
    using Status = CallStatus;
    using Response = TokenStatusResponse;
};
class Token_GetStatusEvent : public EventHub<Token_GetStatusEvent, Token_GetStatusEventTraits>
{
};

struct Token_KillTokenEventTraits
{
    enum class Type
    {
        KILL_TOKEN = 0,
    };
    using Status = CallStatus;
    using Response = TokenStatusResponse;
};
class Token_KillTokenEvent : public EventHub<Token_KillTokenEvent, Token_KillTokenEventTraits>
{
};

struct Token_LoginEventTraits
{
    enum class Type
    {
        LOGIN = 0,
    };
    using Status = CallStatus;
    using Response = TokenStatusResponse;
};
class Token_LoginEvent : public EventHub<Token_LoginEvent, Token_LoginEventTraits>
{
};

} // namespace Zelvor::Network::Events
