#pragma once

#include "server/api/call_entry.hpp"

namespace portal_server {

/// The "Ranking" service (getRanking, saveRank) and the "Metric" service (getCounter,
/// incrementCounter).
class ScoreCalls
{
  public:
    explicit ScoreCalls(CallEnvironment& environment) : environment_(environment) {}

    void Register(CallTable& table);

    nlohmann::json GetRanking(const nlohmann::json& data);
    nlohmann::json SaveRank(const nlohmann::json& data);
    nlohmann::json GetCounter(const nlohmann::json& data);
    nlohmann::json IncrementCounter(const nlohmann::json& data, const CallContext& context);

  private:
    CallEnvironment& environment_;
};

/// The signature an increment must carry: (signing value XOR session ticket) + increment, with
/// 32-bit two's-complement wrapping.
std::int32_t CounterSignature(std::int32_t signingValue, std::int32_t sessionTicket, std::int32_t increment);

} // namespace portal_server
