#pragma once

#include "server/api/call_entry.hpp"

namespace portal_server {

/// The "AppState" service: per user and slot, a metadata text and named states.
class AppStateCalls
{
  public:
    explicit AppStateCalls(CallEnvironment& environment) : environment_(environment) {}

    void Register(CallTable& table);

    nlohmann::json GetAppStates(const nlohmann::json& data);
    nlohmann::json SaveAppState(const nlohmann::json& data);
    nlohmann::json LoadAppState(const nlohmann::json& data);
    nlohmann::json RemoveAppState(const nlohmann::json& data);

  private:
    /// The session of a logged-in user of an application that keeps states.
    TokenSession RequireSaving(const nlohmann::json& data);
    static std::int32_t RequireSlot(const nlohmann::json& data, const TokenSession& session);

    CallEnvironment& environment_;
};

} // namespace portal_server
