/*
 * Defines the hubs that announce the outcomes of reading and of incrementing a counter. Reading
 * has its own payload with key and count, while incrementing reports through the plain
 * CallResponse, which does not name the counter.
 */
#pragma once

#include "portal/net/events/call_status.hpp"
#include "portal/net/events/event_hub.hpp"

#include <cstdint>
#include <string>

namespace Zelvor::Network::Events {

struct MetricCounterResponse
{
    CallStatus eventStatus = CallStatus::OK;
    std::string status;
    std::string key;
    // 0 is also the initial value, so it does not by itself show that a counter was read.
    std::int32_t count = 0;
    std::int64_t code = 0;
    std::string error;
};

struct Metric_GetCounterEventTraits
{
    enum class Type
    {
        GET_COUNTER = 0,
    };
    using Status = CallStatus;
    using Response = MetricCounterResponse;
};
class Metric_GetCounterEvent : public EventHub<Metric_GetCounterEvent, Metric_GetCounterEventTraits>
{
};

struct Metric_IncrementCounterEventTraits
{
    enum class Type
    {
        INCREMENT_COUNTER = 0,
    };
    using Status = CallStatus;
    using Response = CallResponse;
};
class Metric_IncrementCounterEvent : public EventHub<Metric_IncrementCounterEvent, Metric_IncrementCounterEventTraits>
{
};

} // namespace Zelvor::Network::Events
