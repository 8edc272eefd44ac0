#pragma once

#include <cstdint>
#include <string>

namespace Zelvor::Network::Events {

/// The outcome of a remote call, as every call's hub names it.
enum class CallStatus
{
    OK = 0,
    ERROR = 1,
    NETWORK_ERROR = 2,
    HTTP_ERROR = 3,
};

/// The Response of the calls that announce no result fields besides the status.
struct CallResponse
{
    CallStatus eventStatus = CallStatus::OK;
    std::string status;
    /// The HTTP status code the HTTP client reported.
    std::int64_t code = 0;
    /// The HTTP client's description of a failure; empty when the transfer succeeded.
    std::string error;
};

/// "OK", "ERROR", "NETWORK_ERROR" or "HTTP_ERROR".
const char* CallStatusName(CallStatus status);

} // namespace Zelvor::Network::Events
