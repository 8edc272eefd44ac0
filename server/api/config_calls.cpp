/*
 * Answers the client's questions about its application and about the server. The configuration
 * needs a live token but no logged-in user, so a guest gets it too, with blank player fields. The
 * server status needs no token and reads only the clock.
 */
#include "server/api/config_calls.hpp"

#include "server/api/field_reader.hpp"

namespace portal_server {

void ConfigCalls::Register(CallTable& table)
{
    table.push_back(
        {"AppConfig",
         "getAppConfig",
         {{"status", "ERROR"}},
         [this](const nlohmann::json& data, const CallContext& context) { return GetAppConfig(data, context); }});
    // The closing false is touchesStorage: this call may run on the event loop, so its handler
    // must stay free of database access.
    table.push_back({"ServerStatus",
                     "getServerStatus",
                     {{"status", "ERROR"}},
                     [this](const nlohmann::json& data, const CallContext&) { return GetServerStatus(data); },
                     false});
}

nlohmann::json ConfigCalls::GetAppConfig(const nlohmann::json& data, const CallContext& context)
{
    // The token is read here rather than through RequireToken because its text is sent back under
    // "flashvars".
    const std::string token = FieldReader(data).Text("token", kMaxTokenBytes);
    const std::optional<TokenSession> session = environment_.LiveToken(token);
    if (!session) throw CallError("the token is not alive");
    const Application& application = session->application;
    // The suffix is joined as it stands, so a base that ends in a slash would give "//rest".
    const std::string serviceUrl =
        (environment_.settings.publicUrl.empty() ? context.baseUrl : environment_.settings.publicUrl) + "/rest";
    // Guards each use of the user's fields below. A guest gets id 0, and "logged" is sent as text,
    // unlike the true booleans of "application".
    const bool logged = session->userId.has_value();
    return {
        {"status", "OK"},
        {"integrativeContainer", {{"urnServiceUrl", serviceUrl}}},
        {"flashvars", {{"token", token}, {"sessionTicket", session->sessionTicket}}},
        {"vantor", {{"appUrnPath", "/apps/" + application.uuid}}},
        {"application",
         {{"name", application.name},
          {"version", application.version},
          {"saveStateEnabled", application.saveStateEnabled},
          {"saveScoreEnabled", application.saveScoreEnabled},
          {"saveStateMaxSlots", application.maxSlots}}},
        {"player",
         {{"nick", logged ? session->nick : ""},
          {"gender", logged ? session->gender : ""},
          {"logged", logged ? "true" : "false"},
          {"id", logged ? *session->userId : 0}}},
    };
}

nlohmann::json ConfigCalls::GetServerStatus(const nlohmann::json& data)
{
    // The status is public: a token is read only to check its type.
    FieldReader(data).OptionalText("token", kMaxTokenBytes);
    return {{"status", "OK"}, {"now", environment_.NowMs()}};
}

} // namespace portal_server
