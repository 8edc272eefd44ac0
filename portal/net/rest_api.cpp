/*
 * Holds the state that the portal's service calls share and builds the URL they post to. Init
 * registers the component in QuiboSwitches::restApi; the static accessors for the UUID, the token
 * and the URL go through that handle, so without a root they return empty strings and a token
 * write is dropped. The target servers, the login flag and the credentials are statics and work
 * without a root. Services are attached only after the UUID test, and INIT tells listeners how it
 * ended.
 */
#include "portal/net/rest_api.hpp"

#include "engine/core/game_object.hpp"
#include "engine/log/log.hpp"
#include "portal/net/app_config.hpp"
#include "portal/net/app_state.hpp"
#include "portal/net/events/rest_api_event.hpp"
#include "portal/net/host_address.hpp"
#include "portal/net/metric.hpp"
#include "portal/net/quibo_switches.hpp"
#include "portal/net/ranking.hpp"
#include "portal/net/server_status.hpp"
#include "portal/net/token.hpp"
#include "portal/net/validator.hpp"

namespace Zelvor::Network {

const Data::Credentials& RestAPI::Credentials()
{
    return credentials_;
}

void RestAPI::SetCredentials(Data::Credentials credentials)
{
    credentials_ = std::move(credentials);
    // Reads the stored copy because the parameter has already been moved from.
    if (RestAPI* root = QuiboSwitches::restApi.Get()) root->userEditor = credentials_.user;
}

std::string RestAPI::Uuid()
{
    RestAPI* root = QuiboSwitches::restApi.Get();
    return root != nullptr ? root->uuidEditor : std::string();
}

std::string RestAPI::Token()
{
    RestAPI* root = QuiboSwitches::restApi.Get();
    return root != nullptr ? root->tokenEditor : std::string();
}

void RestAPI::SetToken(std::string token)
{
    if (RestAPI* root = QuiboSwitches::restApi.Get()) root->tokenEditor = std::move(token);
}

std::string RestAPI::Url()
{
    RestAPI* root = QuiboSwitches::restApi.Get();
    if (root == nullptr) return {};
    TargetServer server;
    std::string scheme;
    switch (QuiboSwitches::Platform)
    {
    case TargetPlatform::MOBILE:
        server = ServerMobile;
        scheme = "https://";
        break;
    case TargetPlatform::WEBGL:
        server = ServerWebGL;
        // Without a scheme of its own, the address takes http or https from the hosting page.
        scheme = "//";
        break;
    default:
        return {};
    }
    std::string host;
    if (server == TargetServer::PRODUCTION)
        host = root->productionHost;
    else if (server == TargetServer::TEST)
        host = root->testHost;
    else
        return {};
    // Applied after the server check, so an unknown target server gives an empty URL even when an
    // override is set.
    if (!root->hostOverride.empty()) host = root->hostOverride;
    if (QuiboSwitches::Platform == TargetPlatform::MOBILE && root->allowPlainHttp)
    {
        std::string error;
        const std::optional<HostAddress> address = HostAddress::Parse(host, error);
        if (address && address->IsLoopback()) scheme = "http://";
    }
    return scheme + host + "/rest/{0}/amfJson";
}

void RestAPI::Init()
{
    // Comes before the UUID test, so the root stays registered, and Url() and Token() can reach
    // it, even when INIT reports ERROR.
    QuiboSwitches::restApi = this;
    ServerMobile = serverMobileEditor;
    Events::RestAPIEvent::Response response;
    if (Tools::Validator::IsUuid(uuidEditor))
    {
        AddServices();
        response.eventStatus = Events::RestAPIEvent::Status::OK;
    }
    else
    {
        engine::Log::Warning("UUID is not valid!");
        response.eventStatus = Events::RestAPIEvent::Status::ERROR;
    }
    Events::RestAPIEvent::InvokeEvent(Events::RestAPIEvent::Type::INIT, response);
}

void RestAPI::AddServices()
{
    engine::GameObject& host = gameObject();
    // The Network:: prefix is needed: inside this class, plain Token names the member function.
    tokenService = &host.AddComponent<Network::Token>();
    appConfigService = &host.AddComponent<Network::AppConfig>();
    serverStatusService = &host.AddComponent<Network::ServerStatus>();
    appStateService = &host.AddComponent<Network::AppState>();
    rankingService = &host.AddComponent<Network::Ranking>();
    metricService = &host.AddComponent<Network::Metric>(signingValue);
}

void RestAPI::ResetClientState()
{
    // Clears statics only. The root's own fields, such as tokenEditor and userEditor, keep their
    // values.
    tokenService.Reset();
    appConfigService.Reset();
    serverStatusService.Reset();
    appStateService.Reset();
    rankingService.Reset();
    metricService.Reset();
    ServerMobile = TargetServer::PRODUCTION;
    ServerWebGL = TargetServer::PRODUCTION;
    UserLogged = false;
    SessionTicket = 0;
    credentials_ = {};
}

} // namespace Zelvor::Network
