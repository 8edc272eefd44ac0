/*
 * Describes the JSON bodies of the two ranking calls. A Request function fills the call's
 * RequestData and passes it with targetURI to envelope::WriteRequest, while ResponseData names
 * what is read back. Member names double as JSON keys, so renaming a member changes what is sent
 * or expected.
 */
#pragma once

#include "portal/net/envelope.hpp"

#include <cstdint>
#include <string>

namespace Zelvor::Network {

class Ranking_GetRanking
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
        ZELVOR_RECORD(ResponseData, status)
    };
    ZELVOR_CALL_ENVELOPE("getRanking")

    static std::string Request(const std::string& token)
    {
        return envelope::WriteRequest(targetURI, RequestData{token});
    }
};

class Ranking_SaveRank
{
  public:
    struct RequestData
    {
        std::string token;
        std::int32_t slotNumber = 0;
        std::int32_t score = 0;
        std::int32_t time = 0;
        bool finished = false;
        std::string answer;
        std::int32_t level = 0;
        // A member left out of this list would be neither written nor read.
        ZELVOR_RECORD(RequestData, token, slotNumber, score, time, finished, answer, level)
    };
    struct ResponseData
    {
        std::string status;
        // Stays 0 when the reply has no credit or a null one.
        std::int32_t credit = 0;
        ZELVOR_RECORD(ResponseData, status, credit)
    };
    ZELVOR_CALL_ENVELOPE("saveRank")

    /// Time, finished, answer and level are always sent as 0, false, "" and 0.
    static std::string Request(std::int32_t slotNumber, std::int32_t score, const std::string& token)
    {
        // Members are set by name, so the parameter order need not match the record's; those not
        // set here go out with their initial values.
        RequestData data;
        data.token = token;
        data.slotNumber = slotNumber;
        data.score = score;
        return envelope::WriteRequest(targetURI, std::move(data));
    }
};

} // namespace Zelvor::Network
