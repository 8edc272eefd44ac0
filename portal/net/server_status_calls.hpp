/*
 * Describes the getServerStatus call: the request carries just the token, the reply a status and a
 * time. Request wraps the token in the envelope text that ServerStatus posts.
 */
#pragma once

#include "portal/net/envelope.hpp"

#include <cstdint>
#include <string>

namespace Zelvor::Network {

// Also serves as the Call type argument of FirstData.
class ServerStatus_GetServerStatus
{
  public:
    struct RequestData
    {
        std::string token;
        ZELVOR_RECORD(RequestData, token)
    };
    struct ResponseData
    {
        std::string status;
        /// Milliseconds since 1970-01-01 00:00:00 UTC.
        std::int64_t now = 0;
        ZELVOR_RECORD(ResponseData, status, now)
    };
    ZELVOR_CALL_ENVELOPE("getServerStatus")

    static std::string Request(const std::string& token)
    {
        return envelope::WriteRequest(targetURI, RequestData{token});
    }
};

} // namespace Zelvor::Network
