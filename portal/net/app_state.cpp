/*
 * Lists, saves, loads and removes saved application states, which are addressed by slot number.
 * Each public call checks that network services are enabled, builds its request and passes
 * StartRequest the static reply function that belongs to it. The reply functions share one path:
 * transport check, reading the data, ApplyStatus, then an event. That event goes out on failures
 * too, so listeners must look at eventStatus before using the rest.
 */
#include "portal/net/app_state.hpp"

#include "portal/net/app_state_calls.hpp"
#include "portal/net/coder.hpp"
#include "portal/net/events/app_state_events.hpp"

namespace Zelvor::Network {

using namespace Events;

namespace {

/// The rule all four calls share: "ERROR" is an error, any other status is OK.
template <class Response, class Data> bool ApplyStatus(Response& response, const Data& data)
{
    // The comparison is exact, so "error" in lowercase would count as OK and be passed on
    // unchanged. The returned flag tells the caller whether to copy further data.
    const bool ok = data.status != "ERROR";
    response.eventStatus = ok ? CallStatus::OK : CallStatus::ERROR;
    response.status = ok ? data.status : "ERROR";
    return ok;
}

} // namespace

void AppState::GetAppStates(const std::string& token)
{
    if (!NetworkServicesEnabled("GetAppStates error, network services disabled!")) return;
    StartRequest("GetAppStates", ServiceUrl(appStateService), AppState_GetAppStates::Request(token),
                 &GetAppStatesReply);
}

void AppState::SaveAppState(std::int32_t slotNumber, const std::string& metaData, const Data::StateData& stateData,
                            const std::string& token)
{
    // Wraps the single state in a one-element vector and goes on to the vector overload, where the
    // network check and the request are.
    SaveAppState(slotNumber, metaData, std::vector<Data::StateData>{stateData}, token);
}

void AppState::SaveAppState(std::int32_t slotNumber, const std::string& metaData,
                            std::span<const Data::StateData> stateData, const std::string& token)
{
    // The argument must be a real vector: it matches the vector overload exactly, whereas passing
    // the span on would call this same function again without end.
    SaveAppState(slotNumber, metaData, std::vector<Data::StateData>(stateData.begin(), stateData.end()), token);
}

void AppState::SaveAppState(std::int32_t slotNumber, const std::string& metaData,
                            const std::vector<Data::StateData>& stateData, const std::string& token)
{
    if (!NetworkServicesEnabled("SaveAppState error, network services disabled!")) return;
    StartRequest("SaveAppState", ServiceUrl(appStateService),
                 AppState_SaveAppState::Request(slotNumber, metaData, stateData, token), &SaveAppStateReply);
}

void AppState::LoadAppState(std::int32_t slotNumber, const std::string& resourceName, const std::string& token)
{
    if (!NetworkServicesEnabled("LoadAppState error, network services disabled!")) return;
    StartRequest("LoadAppState", ServiceUrl(appStateService),
                 AppState_LoadAppState::Request(slotNumber, resourceName, token), &LoadAppStateReply);
}

void AppState::RemoveAppState(std::int32_t slotNumber, const std::string& token)
{
    if (!NetworkServicesEnabled("RemoveAppState error, network services disabled!")) return;
    StartRequest("RemoveAppState", ServiceUrl(appStateService), AppState_RemoveAppState::Request(slotNumber, token),
                 &RemoveAppStateReply);
}

void AppState::GetAppStatesReply(const Reply& reply)
{
    auto response = reply_rules::Start<AppState_GetAppStatesEvent::Response>(reply);
    if (!reply_rules::TransportFailed(reply, response))
    {
        if (auto data = reply_rules::FirstData<AppState_GetAppStates>(reply, "GetAppStates", response))
        {
            // Slots are copied only for a good status; with "ERROR" the response keeps the slots
            // it was started with.
            if (ApplyStatus(response, *data)) response.slots = data->slots;
        }
    }
    AppState_GetAppStatesEvent::InvokeEvent(AppState_GetAppStatesEvent::Type::GET_APP_STATES, response);
}

void AppState::SaveAppStateReply(const Reply& reply)
{
    auto response = reply_rules::Start<AppState_SaveAppStateEvent::Response>(reply);
    if (!reply_rules::TransportFailed(reply, response))
    {
        // Save has no data beyond its status, so the flag from ApplyStatus is not needed.
        if (auto data = reply_rules::FirstData<AppState_SaveAppState>(reply, "SaveAppState", response))
            ApplyStatus(response, *data);
    }
    AppState_SaveAppStateEvent::InvokeEvent(AppState_SaveAppStateEvent::Type::SAVE_APP_STATE, response);
}

void AppState::LoadAppStateReply(const Reply& reply)
{
    auto response = reply_rules::Start<AppState_LoadAppStateEvent::Response>(reply);
    if (!reply_rules::TransportFailed(reply, response))
    {
        if (auto data = reply_rules::FirstData<AppState_LoadAppState>(reply, "LoadAppState", response))
        {
            // An ERROR reply stops here whatever its state holds, so bad Base64 in it cannot turn
            // the error into an invalid reply. A good status without a state also lands here: it
            // is announced as OK with response.state not filled in, so listeners must allow for
            // that.
            if (data->status == "ERROR" || !data->state)
            {
                ApplyStatus(response, *data);
            }
            else if (std::optional<std::string> state = Tools::Coder::TryDecodeBase64(*data->state))
            {
                // The status is applied only after decoding has succeeded, so a state that cannot
                // be decoded is never marked OK on the way.
                ApplyStatus(response, *data);
                // Listeners receive the decoded content: a reply carrying "SGk=" arrives as "Hi".
                response.state = std::move(state);
            }
            else
            {
                reply_rules::MarkInvalid(response, "LoadAppState", "the state is not Base64");
            }
        }
    }
    // Reached from all the branches above, so a failed transport or an undecodable state is
    // announced just like a loaded one.
    AppState_LoadAppStateEvent::InvokeEvent(AppState_LoadAppStateEvent::Type::LOAD_APP_STATE, response);
}

void AppState::RemoveAppStateReply(const Reply& reply)
{
    auto response = reply_rules::Start<AppState_RemoveAppStateEvent::Response>(reply);
    if (!reply_rules::TransportFailed(reply, response))
    {
        // As with saving, the status is the whole answer; the event does not carry the slots that
        // remain, and a caller that needs them has to ask with GetAppStates.
        if (auto data = reply_rules::FirstData<AppState_RemoveAppState>(reply, "RemoveAppState", response))
            ApplyStatus(response, *data);
    }
    AppState_RemoveAppStateEvent::InvokeEvent(AppState_RemoveAppStateEvent::Type::REMOVE_APP_STATE, response);
}

} // namespace Zelvor::Network
