/*
 * Maps each CallStatus to its name as a string literal, which callers must not free.
 */
#include "portal/net/events/call_status.hpp"

namespace Zelvor::Network::Events {

const char* CallStatusName(CallStatus status)
{
    switch (status)
    {
    case CallStatus::OK:
        return "OK";
    case CallStatus::ERROR:
        return "ERROR";
    case CallStatus::NETWORK_ERROR:
        return "NETWORK_ERROR";
    case CallStatus::HTTP_ERROR:
        return "HTTP_ERROR";
    }
    // Reached only by a value cast from outside the enumerators.
    return "?";
}

} // namespace Zelvor::Network::Events
