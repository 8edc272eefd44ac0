#pragma once

#include "portal/net/rest_service.hpp"

#include <cstdint>
#include <string>

namespace Zelvor::Network {

/// Named counters; announces on the Metric_<Call>Event hubs.
class Metric : public RestService
{
  public:
    /// `signingValue` is the deployment's value agreed with the counter service.
    explicit Metric(std::int32_t signingValue = 0) : planck(signingValue) {}

    std::string metricService = "Metric";

    void GetCounter(const std::string& key, const std::string& token);
    /// Signed with (signing value XOR session ticket) + increment, wrapping at 32 bits.
    void IncrementCounter(const std::string& key, std::int32_t increment, const std::string& token);

    /// The signature for an increment under the current session ticket.
    std::int32_t Signature(std::int32_t increment) const;
    static std::int32_t Signature(std::int32_t signingValue, std::int32_t sessionTicket, std::int32_t increment);

    static void GetCounterReply(const Reply& reply);
    static void IncrementCounterReply(const Reply& reply);

  private:
    // Fixed at creation; never written to the log.
    const std::int32_t planck;
};

} // namespace Zelvor::Network
