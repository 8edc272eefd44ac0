/*
 * Runs a fixed chain of portal calls, one at a time, and turns the outcome into an exit code.
 * RunPortalCheck puts a RestAPI and a PortalCheck on one object of a headless engine, starts Init
 * and steps the engine until the check is done. PortalCheck moves the chain along from its event
 * handlers: each announcement reports the running step and starts the next one, so the loop itself
 * knows nothing of the calls. A failed call is noted and the chain goes on; a failed Init ends it
 * at once.
 */
#include "app/portal_check.hpp"

#include "engine/core/engine.hpp"
#include "engine/log/log.hpp"
#include "engine/net/http_service.hpp"
#include "portal/net/app_config.hpp"
#include "portal/net/app_state.hpp"
#include "portal/net/events/app_config_event.hpp"
#include "portal/net/events/app_state_events.hpp"
#include "portal/net/events/metric_events.hpp"
#include "portal/net/events/ranking_events.hpp"
#include "portal/net/events/rest_api_event.hpp"
#include "portal/net/events/server_status_event.hpp"
#include "portal/net/events/token_events.hpp"
#include "portal/net/metric.hpp"
#include "portal/net/portal_deployment.hpp"
#include "portal/net/quibo_switches.hpp"
#include "portal/net/ranking.hpp"
#include "portal/net/rest_api.hpp"
#include "portal/net/server_status.hpp"
#include "portal/net/token.hpp"

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace app {

namespace {

using namespace Zelvor::Network;
using namespace Zelvor::Network::Events;

constexpr const char* kStateName = "state name";
// Czech letters through save and load show that the text survives as UTF-8.
constexpr const char* kCzechState = "Příliš žluťoučký kůň úpěl ďábelské ódy";
// GetCounter reads this counter before IncrementCounter asks to add 1 to it.
constexpr const char* kCounterKey = "portal-check";

/// Drives the calls one after another; each announcement prints a line and starts the next call.
class PortalCheck : public engine::Component
{
  public:
    // Must be set before the first announcement, because the handlers write through it.
    std::ostream* out = nullptr;
    // The Login step reads this when it runs, not when the list of steps is built.
    Data::Credentials credentials;

    bool Done() const { return done; }
    const std::vector<std::string>& Failures() const { return failures; }

    // Each call in Steps needs its listener here, since only an announcement starts the next step;
    // a call without one would leave RunPortalCheck looping. Events whose responses are handled
    // alike share a handler, such as OnTokenStatus for GetStatus, Login and KillToken.
    void Listen()
    {
        RestAPIEvent::AddEventListener(RestAPIEvent::Type::INIT, *this, &PortalCheck::OnInit);
        Token_CreateTokenEvent::AddEventListener(Token_CreateTokenEvent::Type::CREATE_TOKEN, *this,
                                                 &PortalCheck::OnCreateToken);
        Token_GetStatusEvent::AddEventListener(Token_GetStatusEvent::Type::GET_STATUS, *this,
                                               &PortalCheck::OnTokenStatus);
        Token_LoginEvent::AddEventListener(Token_LoginEvent::Type::LOGIN, *this, &PortalCheck::OnTokenStatus);
        Token_KillTokenEvent::AddEventListener(Token_KillTokenEvent::Type::KILL_TOKEN, *this,
                                               &PortalCheck::OnTokenStatus);
        AppConfig_GetAppConfigEvent::AddEventListener(AppConfig_GetAppConfigEvent::Type::GET_APP_CONFIG, *this,
                                                      &PortalCheck::OnAppConfig);
        ServerStatus_GetServerStatusEvent::AddEventListener(ServerStatus_GetServerStatusEvent::Type::GET_SERVER_STATUS,
                                                            *this, &PortalCheck::OnServerStatus);
        AppState_GetAppStatesEvent::AddEventListener(AppState_GetAppStatesEvent::Type::GET_APP_STATES, *this,
                                                     &PortalCheck::OnSlots);
        AppState_SaveAppStateEvent::AddEventListener(AppState_SaveAppStateEvent::Type::SAVE_APP_STATE, *this,
                                                     &PortalCheck::OnCall);
        AppState_LoadAppStateEvent::AddEventListener(AppState_LoadAppStateEvent::Type::LOAD_APP_STATE, *this,
                                                     &PortalCheck::OnLoad);
        AppState_RemoveAppStateEvent::AddEventListener(AppState_RemoveAppStateEvent::Type::REMOVE_APP_STATE, *this,
                                                       &PortalCheck::OnCall);
        Ranking_GetRankingEvent::AddEventListener(Ranking_GetRankingEvent::Type::GET_RANKING, *this,
                                                  &PortalCheck::OnCall);
        Ranking_SaveRankEvent::AddEventListener(Ranking_SaveRankEvent::Type::SAVE_RANK, *this, &PortalCheck::OnRank);
        Metric_GetCounterEvent::AddEventListener(Metric_GetCounterEvent::Type::GET_COUNTER, *this,
                                                 &PortalCheck::OnCounter);
        Metric_IncrementCounterEvent::AddEventListener(Metric_IncrementCounterEvent::Type::INCREMENT_COUNTER, *this,
                                                       &PortalCheck::OnCall);
    }

  private:
    // The name is what gets printed and listed as a failure; `start` only sends the call, and its
    // result comes back through a listener.
    struct Step
    {
        const char* call;
        std::function<void()> start;
    };

    // The order matters: saving comes before loading and removing, and KillToken is last because
    // the calls before it pass the token. Each lambda asks for RestAPI::Token() when it runs, so
    // it sends the token current at that moment and not the one from when this list was built.
    std::vector<Step> Steps()
    {
        return {
            {"CreateToken", [] { RestAPI::tokenService->CreateToken(RestAPI::Uuid()); }},
            {"GetStatus", [] { RestAPI::tokenService->GetStatus(RestAPI::Token()); }},
            {"Login", [this] { RestAPI::tokenService->Login(credentials, RestAPI::Token()); }},
            {"GetAppConfig", [] { RestAPI::appConfigService->GetAppConfig(RestAPI::Token()); }},
            {"GetServerStatus", [] { RestAPI::serverStatusService->GetServerStatus(RestAPI::Token()); }},
            {"GetAppStates", [] { RestAPI::appStateService->GetAppStates(RestAPI::Token()); }},
            {"SaveAppState",
             [] {
                 // Save, load and remove all pass index 0, and the load asks for the same state
                 // name, so that OnLoad can compare the text with kCzechState.
                 RestAPI::appStateService->SaveAppState(0, "metadata", Data::StateData{kStateName, kCzechState},
                                                        RestAPI::Token());
             }},
            {"LoadAppState", [] { RestAPI::appStateService->LoadAppState(0, kStateName, RestAPI::Token()); }},
            {"RemoveAppState", [] { RestAPI::appStateService->RemoveAppState(0, RestAPI::Token()); }},
            {"GetRanking", [] { RestAPI::rankingService->GetRanking(RestAPI::Token()); }},
            {"SaveRank", [] { RestAPI::rankingService->SaveRank(0, 1419, RestAPI::Token()); }},
            {"GetCounter", [] { RestAPI::metricService->GetCounter(kCounterKey, RestAPI::Token()); }},
            {"IncrementCounter", [] { RestAPI::metricService->IncrementCounter(kCounterKey, 1, RestAPI::Token()); }},
            {"KillToken", [] { RestAPI::tokenService->KillToken(RestAPI::Token()); }},
        };
    }

    // A note marks a failure even when the status is OK: a LoadAppState that returns other text
    // prints "OK" with the note behind it and is still added to `failures`.
    void Report(const char* call, CallStatus status, const std::string& text, const std::string& error,
                const std::string& note = "")
    {
        *out << call << " " << CallStatusName(status) << " \"" << text << "\"";
        if (!error.empty()) *out << " (" << error << ")";
        if (!note.empty()) *out << " " << note;
        *out << "\n";
        // Flushed per line so that progress shows while the next call is still waiting for its
        // answer.
        out->flush();
        if (status != CallStatus::OK || !note.empty()) failures.emplace_back(call);
    }

    // Common end of the step handlers; it takes any response that has `eventStatus`, `status` and
    // `error`.
    template <class Response> void Announced(const Response& response, const std::string& note = "")
    {
        // With no step started there is nothing to report, and next - 1 would wrap round to a huge
        // index.
        if (next == 0 || next > steps.size()) return;
        // `next` is already past the running step: once CreateToken has started, `next` is 1 and
        // steps[0] is the call being answered.
        Report(steps[next - 1].call, response.eventStatus, response.status, response.error, note);
        StartNext();
    }

    void StartNext()
    {
        // After KillToken, the last step, has started, `next` equals the size, so its announcement
        // ends the check here.
        if (next >= steps.size())
        {
            done = true;
            return;
        }
        // `next` goes up before the call starts, so even an announcement made from inside start()
        // is matched to the right step.
        steps[next++].start();
    }

    // Init has its own status type and no step behind it, so it does not go through Announced.
    void OnInit(const RestAPIEvent::Response& response)
    {
        const bool ok = response.eventStatus == RestAPIEvent::Status::OK;
        *out << "Init " << (ok ? "OK" : "ERROR") << "\n";
        if (!ok)
        {
            // No step has run yet, so "Init" is the only entry and the check returns 1.
            failures.emplace_back("Init");
            done = true;
            return;
        }
        // `next` is still 0 here, so StartNext begins with CreateToken.
        steps = Steps();
        StartNext();
    }
    void OnCreateToken(const Token_CreateTokenEvent::Response& r) { Announced(r); }
    void OnTokenStatus(const TokenStatusResponse& r) { Announced(r); }
    void OnAppConfig(const AppConfig_GetAppConfigEvent::Response& r) { Announced(r); }
    void OnServerStatus(const ServerStatus_GetServerStatusEvent::Response& r) { Announced(r); }
    void OnSlots(const AppState_GetAppStatesEvent::Response& r) { Announced(r); }
    void OnLoad(const AppState_LoadAppStateEvent::Response& r)
    {
        // A response without a state counts as different, and the null test keeps it from being
        // dereferenced.
        const bool same = r.state && *r.state == kCzechState;
        // The note is added only to a load that came back OK; a failed one is reported with its
        // own error instead.
        Announced(r, r.eventStatus == CallStatus::OK && !same ? "but the loaded state differs from the saved one" : "");
    }
    void OnRank(const Ranking_SaveRankEvent::Response& r) { Announced(r); }
    void OnCounter(const Metric_GetCounterEvent::Response& r) { Announced(r); }
    void OnCall(const CallResponse& r) { Announced(r); }

    std::vector<Step> steps;
    // Number of steps started so far, which is also the index of the one to start next.
    std::size_t next = 0;
    std::vector<std::string> failures;
    bool done = false;
};

} // namespace

int RunPortalCheck(const AppOptions& options, std::istream& passwordInput, std::ostream& out, std::ostream& err)
{
    std::string password;
    std::getline(passwordInput, password);
    // getline removes only the "\n", so input with Windows line ends would leave "secret\r" as the
    // password. Empty input gives an empty password, and the check still runs.
    if (!password.empty() && password.back() == '\r') password.pop_back();

    const std::filesystem::path contentDir =
        std::filesystem::path(options.contentDir.empty() ? std::string(CHALICE_CONTENT_DIR) : options.contentDir);
    std::string error;
    std::optional<PortalDeployment> deployment = PortalDeployment::Load(contentDir / "portal_deployment.json", error);
    if (!deployment)
    {
        err << "chalice: " << error << "\n";
        return 2;
    }
    // The command line's settings go into the deployment before ApplyTo hands it to the RestAPI.
    deployment->hostOverride = options.portal.host;
    deployment->allowPlainHttp = options.portal.plainHttp;

    engine::EngineConfig config;
    config.headless = true;
    engine::Engine engine(config);
    engine::HttpClientOptions http;
    http.extraCaFile = options.portal.caFile;
    engine.AddSubsystem<engine::HttpService>(http);

    // These switches are static, so they hold for the whole process; they are set before the
    // RestAPI is created.
    Zelvor::QuiboSwitches::Platform = Zelvor::TargetPlatform::MOBILE;
    Zelvor::QuiboSwitches::NetworkServices = Zelvor::NetworkServicesStatus::ENABLED;
    engine::GameObject& host = engine.world().CreateObject("Quibo");
    RestAPI& root = host.AddComponent<RestAPI>();
    deployment->ApplyTo(root);
    PortalCheck& check = host.AddComponent<PortalCheck>();
    check.out = &out;
    check.credentials = {options.portal.user, password};
    // Listening has to come before Init: if OnInit missed the announcement, no step would start
    // and the loop below would not end.
    check.Listen();
    root.Init();

    // The loop has no time limit. It relies on each call announcing an outcome, failures included.
    while (!check.Done())
    {
        engine.Step();
        // The frame clock is virtual here; waiting a little keeps the loop from spinning a core.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (check.Failures().empty())
    {
        out << "portal check: every call came back OK\n";
        return 0;
    }
    // Names appear in call order, for example "2 call(s) failed: Login SaveRank".
    out << "portal check: " << check.Failures().size() << " call(s) failed:";
    for (const std::string& call : check.Failures())
        out << " " << call;
    out << "\n";
    return 1;
}

} // namespace app
