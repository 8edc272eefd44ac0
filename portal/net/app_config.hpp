#pragma once

#include "portal/net/rest_service.hpp"

#include <string>

namespace Zelvor::Network {

/// Fetches the application's configuration; announces on AppConfig_GetAppConfigEvent.
class AppConfig : public RestService
{
  public:
    std::string appConfig = "AppConfig";

    void GetAppConfig(const std::string& token);

    /// On OK stores the reply's session ticket in RestAPI::SessionTicket before announcing.
    static void GetAppConfigReply(const Reply& reply);
};

} // namespace Zelvor::Network
