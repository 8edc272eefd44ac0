/*
 * Asks the portal for its status and turns the outcome into one event. The reply rule works in
 * stages, and each stage that fails has already filled in the response: first the transfer, then
 * the envelope, then the portal's own status, then the time. All of these paths meet at the single
 * InvokeEvent at the end. With network services disabled, nothing is sent and no event is raised.
 */
#include "portal/net/server_status.hpp"

#include "portal/net/events/server_status_event.hpp"
#include "portal/net/server_status_calls.hpp"

namespace Zelvor::Network {

using namespace Events;

void ServerStatus::GetServerStatus(const std::string& token)
{
    if (!NetworkServicesEnabled("GetServerStatus error, network services disabled!")) return;
    StartRequest("GetServerStatus", ServiceUrl(serverStatusService), ServerStatus_GetServerStatus::Request(token),
                 &GetServerStatusReply);
}

void ServerStatus::GetServerStatusReply(const Reply& reply)
{
    auto response = reply_rules::Start<ServerStatus_GetServerStatusEvent::Response>(reply);
    if (!reply_rules::TransportFailed(reply, response))
    {
        // No else is needed, since FirstData marks the response invalid before returning nothing.
        if (auto data = reply_rules::FirstData<ServerStatus_GetServerStatus>(reply, "GetServerStatus", response))
        {
            // Tested before the time, so now is not read and the response's time fields keep their
            // initial values.
            if (data->status == "ERROR")
            {
                response.eventStatus = CallStatus::ERROR;
                response.status = "ERROR";
            }
            else if (std::optional<Data::DateTime> local = Data::DateTime::FromUnixMilliseconds(data->now))
            {
                response.eventStatus = CallStatus::OK;
                response.status = data->status;
                response.milliseconds = data->now;
                response.dateTime = *local;
            }
            else
            {
                reply_rules::MarkInvalid(response, "GetServerStatus", "now is outside the calendar");
            }
        }
    }
    ServerStatus_GetServerStatusEvent::InvokeEvent(ServerStatus_GetServerStatusEvent::Type::GET_SERVER_STATUS,
                                                   response);
}

} // namespace Zelvor::Network
