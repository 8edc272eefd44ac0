#pragma once

#include "portal/net/data/credentials.hpp"
#include "portal/net/rest_service.hpp"

#include <string>

namespace Zelvor::Network {

/// Creates, tests and ends the session token and logs a user in. Outcomes arrive on the
/// Token_<Call>Event hubs.
class Token : public RestService
{
  public:
    std::string tokenService = "Token";

    /// Callers pass RestAPI::Uuid().
    void CreateToken(const std::string& uuid);
    void GetStatus(const std::string& token);
    void KillToken(const std::string& token);
    void Login(const Data::Credentials& credentials, const std::string& token);

    // The reply rules: each changes the client state as the outcome asks, then announces.
    static void CreateTokenReply(const Reply& reply);
    static void GetStatusReply(const Reply& reply);
    static void KillTokenReply(const Reply& reply);
    static void LoginReply(const Reply& reply, const Data::Credentials& credentials);
};

} // namespace Zelvor::Network
