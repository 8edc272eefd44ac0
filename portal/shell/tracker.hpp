#pragma once

#include "engine/platform/analytics.hpp"

#include <cstdint>
#include <map>
#include <string>

namespace Zelvor {

/// Records the use of the portal framework as named analytics events; every event carries the
/// host's game version as "Version" once the host exists.
class Tracker
{
  public:
    enum class Action
    {
        HOME_OPEN = 0,
        SETTINGS_OPEN = 1,
        SETTINGS_CLOSE = 2,
        SETTINGS_LOGIN = 3,
        SETTINGS_LOGOUT = 4,
        SETTINGS_REGISTER = 5,
    };

    /// Event names by action.
    static const std::map<Action, std::string>& label();

    static void Track(Action action);
    static void Track(const std::string& action);
    static void Track(Action action, const std::string& comment);
    static void Track(Action action, std::int64_t levelId);
    static void Track(Action action, std::int64_t levelId, const std::string& comment);
    /// The common path: copies the payload, sets "Version" and hands it to the analytics sink. A
    /// refusal of the sink is ignored.
    static void Send(const std::string& action, const engine::AnalyticsPayload& payload);
};

} // namespace Zelvor
