#pragma once

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "portal/net/data/credentials.hpp"
#include "portal/net/target_server.hpp"

#include <cstdint>
#include <string>

namespace Zelvor::Network {

class Token;
class AppConfig;
class ServerStatus;
class AppState;
class Ranking;
class Metric;

/// The portal services client root, on the host object. It holds the client-wide state, attaches
/// the six service components when it starts and announces INIT on RestAPIEvent.
class RestAPI : public engine::Component
{
  public:
    // Designer-set (the deployment file fills them, see PortalDeployment).
    /// Target server of the phone build; copied into ServerMobile by Init.
    TargetServer serverMobileEditor = TargetServer::PRODUCTION;
    /// The application's UUID; tested by Init and sent when a token is created.
    std::string uuidEditor;
    /// The current session token, read and written through Token(); empty when there is none.
    std::string tokenEditor;
    /// Mirror of the user name of the current credentials.
    std::string userEditor;
    /// Portal host names, "name" or "name:port".
    std::string productionHost;
    std::string testHost;
    /// Replaces the host of the chosen target server when not empty (development, tests).
    std::string hostOverride;
    /// Lets the phone build use "http://", honoured only when the host is a loopback address.
    bool allowPlainHttp = false;
    /// A transfer that takes longer is ended and announced as a network error.
    float requestTimeoutSeconds = 30.0f;
    /// The counters' signing value, handed to Metric when it is attached. Never logged.
    std::int32_t signingValue = 0;

    // Process-wide state.
    static inline engine::Handle<Network::Token> tokenService;
    static inline engine::Handle<Network::AppConfig> appConfigService;
    static inline engine::Handle<Network::ServerStatus> serverStatusService;
    static inline engine::Handle<Network::AppState> appStateService;
    static inline engine::Handle<Network::Ranking> rankingService;
    static inline engine::Handle<Network::Metric> metricService;
    static inline TargetServer ServerMobile = TargetServer::PRODUCTION;
    /// The web start-up sets it from the hosting page.
    static inline TargetServer ServerWebGL = TargetServer::PRODUCTION;
    static inline bool UserLogged = false;
    static inline std::int32_t SessionTicket = 0;

    /// Credentials of the logged user; setting them also mirrors the user into the registered
    /// root's userEditor.
    static const Data::Credentials& Credentials();
    static void SetCredentials(Data::Credentials credentials);
    /// uuidEditor of the registered root (empty without one).
    static std::string Uuid();
    /// tokenEditor of the registered root: the token lives there, not in a static.
    static std::string Token();
    static void SetToken(std::string token);
    /// The service URL pattern with "{0}" for the service name; empty for an unknown platform or
    /// target server, or without a registered root.
    static std::string Url();

    /// Registers this root with the host, copies the phone's target server, attaches the services
    /// when the UUID is valid and announces INIT (OK, or ERROR with no services).
    void Init();
    /// Attaches Token, AppConfig, ServerStatus, AppState, Ranking and Metric to this object.
    void AddServices();

    /// Back to the start values of every process-wide field (a new run in the same process, tests).
    static void ResetClientState();

  private:
    static inline Data::Credentials credentials_;
};

} // namespace Zelvor::Network
