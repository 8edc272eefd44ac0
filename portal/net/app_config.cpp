/*
 * Requests the application's configuration and flattens the nested reply into one event for
 * listeners. GetAppConfig only starts the request; the static GetAppConfigReply works from the
 * Reply alone, without an AppConfig object. It tests transport, then the reply's data, then its
 * status and logged word, and announces the outcome whichever test fails.
 */
#include "portal/net/app_config.hpp"

#include "portal/net/app_config_calls.hpp"
#include "portal/net/events/app_config_event.hpp"
#include "portal/net/rest_api.hpp"

namespace Zelvor::Network {

using namespace Events;

void AppConfig::GetAppConfig(const std::string& token)
{
    // With services disabled the method returns here, so no request starts and GetAppConfigReply
    // is not registered for one.
    if (!NetworkServicesEnabled("GetAppConfig error, network services disabled!")) return;
    StartRequest("GetAppConfig", ServiceUrl(appConfig), AppConfig_GetAppConfig::Request(token), &GetAppConfigReply);
}

void AppConfig::GetAppConfigReply(const Reply& reply)
{
    auto response = reply_rules::Start<AppConfig_GetAppConfigEvent::Response>(reply);
    if (!reply_rules::TransportFailed(reply, response))
    {
        if (auto data = reply_rules::FirstData<AppConfig_GetAppConfig>(reply, "GetAppConfig", response))
        {
            const std::optional<bool> logged = AppConfig_GetAppConfig::ReadLogged(data->player.logged);
            // The status is tested before the logged word, so an ERROR reply with an unreadable
            // player.logged is still announced as ERROR and not as invalid.
            if (data->status == "ERROR")
            {
                response.eventStatus = CallStatus::ERROR;
                response.status = "ERROR";
            }
            else if (!logged)
            {
                reply_rules::MarkInvalid(response, "GetAppConfig", "player.logged is not \"true\" or \"false\"");
            }
            else
            {
                // This is the only branch here that writes the shared ticket; after an error or an
                // invalid reply the earlier one stays in place.
                RestAPI::SessionTicket = data->flashvars.sessionTicket;
                response.eventStatus = CallStatus::OK;
                response.status = data->status;
                // Listeners get the whole reply text here, beside the fields picked out of it.
                response.config = reply.text;
                response.urnServiceUrl = data->integrativeContainer.urnServiceUrl;
                response.appUrnPath = data->vantor.appUrnPath;
                response.token = data->flashvars.token;
                response.sessionTicket = data->flashvars.sessionTicket;
                response.applicationName = data->application.name;
                response.applicationVersion = data->application.version;
                response.saveStateEnabled = data->application.saveStateEnabled;
                response.saveScoreEnabled = data->application.saveScoreEnabled;
                response.saveStateMaxSlots = data->application.saveStateMaxSlots;
                // A missing nick or gender becomes an empty string, so listeners cannot tell it
                // from one sent empty.
                response.playerName = data->player.nick.value_or("");
                response.playerGender = data->player.gender.value_or("");
                response.playerLogged = *logged;
                response.playerId = data->player.id;
            }
        }
    }
    AppConfig_GetAppConfigEvent::InvokeEvent(AppConfig_GetAppConfigEvent::Type::GET_APP_CONFIG, response);
}

} // namespace Zelvor::Network
