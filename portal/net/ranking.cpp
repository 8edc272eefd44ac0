/*
 * Sends the ranking calls and announces their results. Both calls stop early when network services
 * are disabled; otherwise they pass StartRequest a request text and the matching static handler.
 * That handler checks the transport, then the data, then the status, and raises the call's event
 * whatever the outcome.
 */
#include "portal/net/ranking.hpp"

#include "portal/net/events/ranking_events.hpp"
#include "portal/net/ranking_calls.hpp"

namespace Zelvor::Network {

using namespace Events;

void Ranking::GetRanking(const std::string& token)
{
    if (!NetworkServicesEnabled("GetRanking error, network services disabled!")) return;
    // The reply arrives in a static function, so nothing of this Ranking object is available
    // there; results leave through the event hub.
    StartRequest("GetRanking", ServiceUrl(rankingService), Ranking_GetRanking::Request(token), &GetRankingReply);
}

void Ranking::SaveRank(std::int32_t slotNumber, std::int32_t score, const std::string& token)
{
    if (!NetworkServicesEnabled("SaveRank error, network services disabled!")) return;
    StartRequest("SaveRank", ServiceUrl(rankingService), Ranking_SaveRank::Request(slotNumber, score, token),
                 &SaveRankReply);
}

void Ranking::GetRankingReply(const Reply& reply)
{
    auto response = reply_rules::Start<Ranking_GetRankingEvent::Response>(reply);
    if (!reply_rules::TransportFailed(reply, response))
    {
        // Without usable data the block is skipped, and the event carries `response` as FirstData
        // left it.
        if (auto data = reply_rules::FirstData<Ranking_GetRanking>(reply, "GetRanking", response))
        {
            // The status is all that is taken from this reply; the response record declares no
            // other field.
            const bool ok = data->status != "ERROR";
            response.eventStatus = ok ? CallStatus::OK : CallStatus::ERROR;
            response.status = ok ? data->status : "ERROR";
        }
    }
    Ranking_GetRankingEvent::InvokeEvent(Ranking_GetRankingEvent::Type::GET_RANKING, response);
}

void Ranking::SaveRankReply(const Reply& reply)
{
    auto response = reply_rules::Start<Ranking_SaveRankEvent::Response>(reply);
    if (!reply_rules::TransportFailed(reply, response))
    {
        if (auto data = reply_rules::FirstData<Ranking_SaveRank>(reply, "SaveRank", response))
        {
            const bool ok = data->status != "ERROR";
            response.eventStatus = ok ? CallStatus::OK : CallStatus::ERROR;
            response.status = ok ? data->status : "ERROR";
            // A credit sent along with an "ERROR" status is ignored.
            if (ok) response.credit = data->credit;
        }
    }
    Ranking_SaveRankEvent::InvokeEvent(Ranking_SaveRankEvent::Type::SAVE_RANK, response);
}

} // namespace Zelvor::Network
