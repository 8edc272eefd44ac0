/*
 * Gives each of the four save-slot calls its own event hub and defines the two payloads that carry
 * results. Each traits struct supplies the Type, Status and Response from which EventHub builds
 * its listener and map types. Hubs share no listeners, so a listener is added to and removed from
 * the hub of the call it follows. An announcement without listeners is dropped, so registration
 * has to come before the outcome is announced.
 */
#pragma once

#include "portal/net/data/slot_metadata.hpp"
#include "portal/net/events/call_status.hpp"
#include "portal/net/events/event_hub.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Zelvor::Network::Events {

struct AppStateSlotsResponse
{
    CallStatus eventStatus = CallStatus::OK;
    std::string status;
    // A plain list with no separate missing value, unlike `state` in AppStateLoadResponse.
    std::vector<Data::SlotMetadata> slots;
    std::int64_t code = 0;
    std::string error;
};

struct AppStateLoadResponse
{
    CallStatus eventStatus = CallStatus::OK;
    std::string status;
    /// Missing unless the load succeeded and the reply carried a state.
    std::optional<std::string> state;
    std::int64_t code = 0;
    std::string error;
};

struct AppState_GetAppStatesEventTraits
{
    // The key of the hub's listener map; with one value, all listeners of this hub share one
    // entry.
    enum class Type
    {
        GET_APP_STATES = 0,
    };
    using Status = CallStatus;
    using Response = AppStateSlotsResponse;
};
class AppState_GetAppStatesEvent : public EventHub<AppState_GetAppStatesEvent, AppState_GetAppStatesEventTraits>
{
};

// Saving brings back no result fields besides the status, so the common CallResponse is enough.
struct AppState_SaveAppStateEventTraits
{
    enum class Type
    {
        SAVE_APP_STATE = 0,
    };
    using Status = CallStatus;
    using Response = CallResponse;
};
class AppState_SaveAppStateEvent : public EventHub<AppState_SaveAppStateEvent, AppState_SaveAppStateEventTraits>
{
};

struct AppState_LoadAppStateEventTraits
{
    enum class Type
    {
        LOAD_APP_STATE = 0,
    };
    using Status = CallStatus;
    using Response = AppStateLoadResponse;
};
class AppState_LoadAppStateEvent : public EventHub<AppState_LoadAppStateEvent, AppState_LoadAppStateEventTraits>
{
};

struct AppState_RemoveAppStateEventTraits
{
    enum class Type
    {
        REMOVE_APP_STATE = 0,
    };
    using Status = CallStatus;
    using Response = CallResponse;
};
class AppState_RemoveAppStateEvent : public EventHub<AppState_RemoveAppStateEvent, AppState_RemoveAppStateEventTraits>
{
};

} // namespace Zelvor::Network::Events
