/*
 * Turns shell actions into named analytics events. Every Track overload settles the event name and
 * a small payload, then goes through Send, which adds the game version and passes the result to
 * the current sink. No event is queued: one sent while there is no sink is dropped.
 */
#include "portal/shell/tracker.hpp"

#include "portal/shell/quibo.hpp"

namespace Zelvor {

namespace {

// An action absent from the table yields an empty name, and Send still forwards the event under
// it.
std::string Name(Tracker::Action action)
{
    auto it = Tracker::label().find(action);
    return it != Tracker::label().end() ? it->second : std::string();
}

} // namespace

const std::map<Tracker::Action, std::string>& Tracker::label()
{
    static const std::map<Action, std::string> labels = {
        {Action::HOME_OPEN, "HomeOpen"},
        {Action::SETTINGS_OPEN, "SettingsOpen"},
        {Action::SETTINGS_CLOSE, "SettingsClose"},
        {Action::SETTINGS_LOGIN, "SettingsLogin"},
        {Action::SETTINGS_LOGOUT, "SettingsLogout"},
        {Action::SETTINGS_REGISTER, "SettingsRegister"},
    };
    return labels;
}

void Tracker::Track(Action action)
{
    Send(Name(action), {});
}

void Tracker::Track(const std::string& action)
{
    Send(action, {});
}

void Tracker::Track(Action action, const std::string& comment)
{
    Send(Name(action), {{"Comment", comment}});
}

void Tracker::Track(Action action, std::int64_t levelId)
{
    Send(Name(action), {{"LevelId", levelId}});
}

void Tracker::Track(Action action, std::int64_t levelId, const std::string& comment)
{
    Send(Name(action), {{"LevelId", levelId}, {"Comment", comment}});
}

void Tracker::Send(const std::string& action, const engine::AnalyticsPayload& payload)
{
    engine::AnalyticsPayload data;
    for (const auto& [key, value] : payload.Entries())
        data.Set(key, value);
    // The payload is const, so the copy takes the extra key; before a host exists no version is
    // added.
    if (Quibo* host = Quibo::instance.Get()) data.Set("Version", host->gameVersion);
    if (auto* sink = engine::AnalyticsSink::Current()) sink->SendCustomEvent(action, data);
}

} // namespace Zelvor
