#pragma once

#include "portal/net/data/state_data.hpp"
#include "portal/net/rest_service.hpp"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Zelvor::Network {

/// The logged-in user's save slots on the portal. Outcomes arrive on the AppState_<Call>Event hubs.
class AppState : public RestService
{
  public:
    std::string appStateService = "AppState";

    void GetAppStates(const std::string& token);
    /// One state, sent as a list of one element.
    void SaveAppState(std::int32_t slotNumber, const std::string& metaData, const Data::StateData& stateData,
                      const std::string& token);
    /// The list as it is, in its order.
    void SaveAppState(std::int32_t slotNumber, const std::string& metaData,
                      const std::vector<Data::StateData>& stateData, const std::string& token);
    /// An array, copied into a list in the same order.
    void SaveAppState(std::int32_t slotNumber, const std::string& metaData, std::span<const Data::StateData> stateData,
                      const std::string& token);
    void LoadAppState(std::int32_t slotNumber, const std::string& resourceName, const std::string& token);
    void RemoveAppState(std::int32_t slotNumber, const std::string& token);

    static void GetAppStatesReply(const Reply& reply);
    static void SaveAppStateReply(const Reply& reply);
    static void LoadAppStateReply(const Reply& reply);
    static void RemoveAppStateReply(const Reply& reply);
};

} // namespace Zelvor::Network
