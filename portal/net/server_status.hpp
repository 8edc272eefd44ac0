#pragma once

#include "portal/net/rest_service.hpp"

#include <string>

namespace Zelvor::Network {

/// Asks the portal for its status and time; announces on ServerStatus_GetServerStatusEvent.
class ServerStatus : public RestService
{
  public:
    std::string serverStatusService = "ServerStatus";

    void GetServerStatus(const std::string& token);

    static void GetServerStatusReply(const Reply& reply);
};

} // namespace Zelvor::Network
