/*
 * Sends the two counter calls and turns their replies into events. A call first checks that
 * network services are enabled, then hands StartRequest the service URL, the request text and a
 * static reply handler. The handler builds a response, fills it from the reply's data if the
 * transport worked and data was found, and announces it on the call's hub. Increments also carry a
 * signature that mixes in the session ticket held by RestAPI.
 */
#include "portal/net/metric.hpp"

#include "portal/net/events/metric_events.hpp"
#include "portal/net/metric_calls.hpp"
#include "portal/net/rest_api.hpp"

namespace Zelvor::Network {

using namespace Events;

std::int32_t Metric::Signature(std::int32_t signingValue, std::int32_t sessionTicket, std::int32_t increment)
{
    // Unsigned arithmetic wraps by definition; the conversion back is two's complement (C++20).
    const auto mixed = static_cast<std::uint32_t>(signingValue) ^ static_cast<std::uint32_t>(sessionTicket);
    // For a signing value of 5, a ticket of 3 and an increment of 10, the XOR gives 6 and the
    // signature is 16.
    return static_cast<std::int32_t>(mixed + static_cast<std::uint32_t>(increment));
}

std::int32_t Metric::Signature(std::int32_t increment) const
{
    // Reads the shared ticket at the time of the call, so the same increment signs differently
    // once the ticket changes.
    return Signature(planck, RestAPI::SessionTicket, increment);
}

void Metric::GetCounter(const std::string& key, const std::string& token)
{
    if (!NetworkServicesEnabled("GetCounter error, network services disabled!")) return;
    StartRequest("GetCounter", ServiceUrl(metricService), Metric_GetCounter::Request(key, token), &GetCounterReply);
}

void Metric::IncrementCounter(const std::string& key, std::int32_t increment, const std::string& token)
{
    // Computed from the same increment that goes into the request; the two must not drift apart.
    const std::int32_t signature = Signature(increment);
    if (!NetworkServicesEnabled("IncrementCounter error, network services disabled!")) return;
    StartRequest("IncrementCounter", ServiceUrl(metricService),
                 Metric_IncrementCounter::Request(key, increment, signature, token), &IncrementCounterReply);
}

void Metric::GetCounterReply(const Reply& reply)
{
    auto response = reply_rules::Start<Metric_GetCounterEvent::Response>(reply);
    // When the transport failed, the body is not looked at and `response` goes to the event as the
    // rules left it.
    if (!reply_rules::TransportFailed(reply, response))
    {
        if (auto data = reply_rules::FirstData<Metric_GetCounter>(reply, "GetCounter", response))
        {
            // Only the exact text "ERROR" counts as failure; any other status is passed on
            // unchanged.
            const bool ok = data->status != "ERROR";
            response.eventStatus = ok ? CallStatus::OK : CallStatus::ERROR;
            response.status = ok ? data->status : "ERROR";
            if (ok)
            {
                response.key = data->key;
                response.count = data->count;
            }
        }
    }
    // Stands outside both checks, so listeners also hear of failed calls.
    Metric_GetCounterEvent::InvokeEvent(Metric_GetCounterEvent::Type::GET_COUNTER, response);
}

void Metric::IncrementCounterReply(const Reply& reply)
{
    auto response = reply_rules::Start<Metric_IncrementCounterEvent::Response>(reply);
    if (!reply_rules::TransportFailed(reply, response))
    {
        if (auto data = reply_rules::FirstData<Metric_IncrementCounter>(reply, "IncrementCounter", response))
        {
            // Logged whenever the reply has one, whether or not the status is "ERROR".
            if (data->code) engine::Log::Info(*data->code);
            const bool ok = data->status != "ERROR";
            response.eventStatus = ok ? CallStatus::OK : CallStatus::ERROR;
            response.status = ok ? data->status : "ERROR";
        }
    }
    Metric_IncrementCounterEvent::InvokeEvent(Metric_IncrementCounterEvent::Type::INCREMENT_COUNTER, response);
}

} // namespace Zelvor::Network
