/*
 * Describes the JSON bodies of the two counter calls. For each call there is a request record, a
 * response record and a Request function that fills the former and has envelope::WriteRequest turn
 * it into text. The ZELVOR_RECORD lists decide which members are written and read, under their own
 * names.
 */
#pragma once

#include "portal/net/envelope.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace Zelvor::Network {

class Metric_GetCounter
{
  public:
    struct RequestData
    {
        std::string token;
        std::string key;
        ZELVOR_RECORD(RequestData, token, key)
    };
    struct ResponseData
    {
        std::string status;
        std::string key;
        // A reply without a count leaves 0 here; one beyond 32 bits is rejected as a wrong shape.
        std::int32_t count = 0;
        ZELVOR_RECORD(ResponseData, status, key, count)
    };
    ZELVOR_CALL_ENVELOPE("getCounter")

    static std::string Request(const std::string& key, const std::string& token)
    {
        // The braces fill members by position, so token comes first although the parameters start
        // with key. Both are strings, so a swap would still compile.
        return envelope::WriteRequest(targetURI, RequestData{token, key});
    }
};

class Metric_IncrementCounter
{
  public:
    /// The key first and the token last, unlike GetCounter.
    struct RequestData
    {
        std::string key;
        std::int32_t increment = 0;
        // Comes from Metric::Signature for the increment above.
        std::int32_t signature = 0;
        std::string token;
        ZELVOR_RECORD(RequestData, key, increment, signature, token)
    };
    struct ResponseData
    {
        std::string status;
        /// The service's explanation, logged and not passed on.
        std::optional<std::string> code;
        ZELVOR_RECORD(ResponseData, status, code)
    };
    ZELVOR_CALL_ENVELOPE("incrementCounter")

    static std::string Request(const std::string& key, std::int32_t increment, std::int32_t signature,
                               const std::string& token)
    {
        return envelope::WriteRequest(targetURI, RequestData{key, increment, signature, token});
    }
};

} // namespace Zelvor::Network
