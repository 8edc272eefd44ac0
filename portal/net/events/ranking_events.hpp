/*
 * Gives the two ranking calls an event hub apiece, each deriving from EventHub with itself and a
 * traits struct that supplies its Type, Status and Response.
 */
#pragma once

#include "portal/net/events/call_status.hpp"
#include "portal/net/events/event_hub.hpp"

#include <cstdint>
#include <string>

namespace Zelvor::Network::Events {

struct RankingSaveResponse
{
    CallStatus eventStatus = CallStatus::OK;
    std::string status;
    // Ranking::SaveRankReply copies this from the reply only when the status is not "ERROR", so a
    // 0 may also come with a failed save.
    std::int32_t credit = 0;
    std::int64_t code = 0;
    std::string error;
};

struct Ranking_GetRankingEventTraits
{
    enum class Type
    {
        GET_RANKING = 0,
    };
    using Status = CallStatus;
    using Response = CallResponse;
};
class Ranking_GetRankingEvent : public EventHub<Ranking_GetRankingEvent, Ranking_GetRankingEventTraits>
{
};

struct Ranking_SaveRankEventTraits
{
    enum class Type
    {
        SAVE_RANK = 0,
    };
    using Status = CallStatus;
    using Response = RankingSaveResponse;
};
class Ranking_SaveRankEvent : public EventHub<Ranking_SaveRankEvent, Ranking_SaveRankEventTraits>
{
};

} // namespace Zelvor::Network::Events
