#pragma once

#include "server/api/call_entry.hpp"

namespace portal_server {

/// The "AppConfig" service (getAppConfig) and the "ServerStatus" service (getServerStatus).
class ConfigCalls
{
  public:
    explicit ConfigCalls(CallEnvironment& environment) : environment_(environment) {}

    void Register(CallTable& table);

    nlohmann::json GetAppConfig(const nlohmann::json& data, const CallContext& context);
    nlohmann::json GetServerStatus(const nlohmann::json& data);

  private:
    CallEnvironment& environment_;
};

} // namespace portal_server
