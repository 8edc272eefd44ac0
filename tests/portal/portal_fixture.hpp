/*
 * Gives network tests a started portal client and a record of what it announces. PortalClient
 * builds a headless engine, sets the static switches, fills in a RestAPI component and attaches a
 * recorder to each hub before Init. A test then makes a call through the static services of
 * RestAPI and steps frames with StepUntil or Await until the matching recorder grows. EveryCall
 * pairs each call with a reader for its recorder, so one loop can cover them all. The switches and
 * the client state are static, so two clients alive at once would reset each other's.
 */
#pragma once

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
#include "portal/net/quibo_switches.hpp"
#include "portal/net/ranking.hpp"
#include "portal/net/rest_api.hpp"
#include "portal/net/server_status.hpp"
#include "portal/net/token.hpp"
#include "tests/support/headless_engine.hpp"

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace portal_net_test {

using namespace Zelvor::Network;
using namespace Zelvor::Network::Events;

inline constexpr const char* kTestUuid = "d062abba-179e-4264-b38d-c018292ba61c";
// EveryCall saves this as state data. Its accented letters take several bytes each in UTF-8, so a
// mistake in escaping or in counting length would show.
inline constexpr const char* kCzech = "Příliš žluťoučký kůň úpěl ďábelské ódy";

/// Keeps every announcement of one hub.
template <class Hub> class Heard : public engine::Component
{
  public:
    // Kept in order of arrival and not cleared here. Await detects news by comparing this size
    // with an earlier one.
    std::vector<typename Hub::Response> responses;

    // The hub adds nothing to the list until this has run, so Add calls it right after creating
    // the component.
    void Listen() { Hub::AddEventListener(typename Hub::Type{}, *this, &Heard::On); }
    void On(const typename Hub::Response& response) { responses.push_back(response); }
    // Needs at least one response, because back() on an empty vector is undefined.
    const typename Hub::Response& Last() const { return responses.back(); }
};

/// A started client root on a headless engine with a real HTTP client, MOBILE and ENABLED, with a
/// recorder on every hub. The URL's host is `host` over plain HTTP (loopback only).
class PortalClient
{
  public:
    // The order matters: static state is reset first, the switches are set after that so the reset
    // cannot undo them, and Init comes last, when the fields and recorders are ready.
    explicit PortalClient(const std::string& host, const std::string& uuid = kTestUuid, float timeoutSeconds = 10.0f)
    {
        Zelvor::QuiboSwitches::Reset();
        RestAPI::ResetClientState();
        engine_.engine().AddSubsystem<engine::HttpService>();
        Zelvor::QuiboSwitches::Platform = Zelvor::TargetPlatform::MOBILE;
        Zelvor::QuiboSwitches::NetworkServices = Zelvor::NetworkServicesStatus::ENABLED;
        engine::GameObject& object = engine_.world().CreateObject("Quibo");
        root = &object.AddComponent<RestAPI>();
        root->uuidEditor = uuid;
        // Names under .invalid are reserved and do not resolve, so a request that ignored
        // hostOverride would fail instead of reaching some server.
        root->productionHost = "portal.quibo.invalid";
        root->testHost = "test.portal.quibo.invalid";
        root->hostOverride = host;
        root->allowPlainHttp = true;
        root->requestTimeoutSeconds = timeoutSeconds;
        // The right-hand side is the static member of PortalClient. A test that wants another
        // value must set it before it constructs the client.
        root->signingValue = signingValue;
        // The recorders listen before Init, so an announcement made during Init is heard too.
        auto& heard = engine_.world().CreateObject("Heard");
        createToken = Add<Token_CreateTokenEvent>(heard);
        getStatus = Add<Token_GetStatusEvent>(heard);
        killToken = Add<Token_KillTokenEvent>(heard);
        login = Add<Token_LoginEvent>(heard);
        getAppStates = Add<AppState_GetAppStatesEvent>(heard);
        saveAppState = Add<AppState_SaveAppStateEvent>(heard);
        loadAppState = Add<AppState_LoadAppStateEvent>(heard);
        removeAppState = Add<AppState_RemoveAppStateEvent>(heard);
        getAppConfig = Add<AppConfig_GetAppConfigEvent>(heard);
        getServerStatus = Add<ServerStatus_GetServerStatusEvent>(heard);
        getRanking = Add<Ranking_GetRankingEvent>(heard);
        saveRank = Add<Ranking_SaveRankEvent>(heard);
        getCounter = Add<Metric_GetCounterEvent>(heard);
        incrementCounter = Add<Metric_IncrementCounterEvent>(heard);
        root->Init();
    }
    // The body runs before the members are destroyed, so the static state is reset while the
    // engine still exists.
    ~PortalClient()
    {
        Zelvor::QuiboSwitches::Reset();
        RestAPI::ResetClientState();
    }

    /// Steps frames (with a short real pause each) until the condition holds or `seconds` of wall
    /// time have passed.
    bool StepUntil(const std::function<bool()>& condition, double seconds = 15.0)
    {
        // The condition is tested before the deadline. One that already holds returns true without
        // a frame, and one met by the final step still counts even if the time has run out
        // meanwhile.
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!condition())
        {
            if (std::chrono::steady_clock::now() > end) return false;
            engine_.engine().Step();
            // Headless frames take almost no time, so the pause leaves real time for the server to
            // reply.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    /// Waits for the hub's next announcement and returns it.
    template <class Hub> typename Hub::Response Await(Heard<Hub>* heard, double seconds = 15.0)
    {
        // Only announcements made after this point count. One that was heard between the call and
        // Await is not seen, and the wait then runs into its time limit.
        const std::size_t before = heard->responses.size();
        EXPECT_TRUE(StepUntil([&] { return heard->responses.size() > before; }, seconds)) << "no announcement";
        // EXPECT_TRUE records a timeout but does not stop the test, so an empty response is
        // returned instead of reading from a list that may be empty. If several arrive in one
        // frame, the newest is returned.
        if (heard->responses.size() <= before) return {};
        return heard->responses.back();
    }

    /// Every announcement heard so far, on all hubs.
    std::size_t TotalHeard() const
    {
        // Comparing this sum before and after a step shows that no hub spoke, or that just one
        // did. A new hub has to be added here as well as in the constructor.
        return createToken->responses.size() + getStatus->responses.size() + killToken->responses.size() +
               login->responses.size() + getAppStates->responses.size() + saveAppState->responses.size() +
               loadAppState->responses.size() + removeAppState->responses.size() + getAppConfig->responses.size() +
               getServerStatus->responses.size() + getRanking->responses.size() + saveRank->responses.size() +
               getCounter->responses.size() + incrementCounter->responses.size();
    }

    // Shared by all clients, and the destructor does not put it back, so a test that changes it
    // must restore it for the next.
    static inline std::int32_t signingValue = 1234567;

    // Declared first and so destroyed last. The pointers below only refer to components that live
    // in its world, and must not be used after the client is gone.
    test_support::HeadlessEngine engine_;
    RestAPI* root = nullptr;
    Heard<Token_CreateTokenEvent>* createToken;
    Heard<Token_GetStatusEvent>* getStatus;
    Heard<Token_KillTokenEvent>* killToken;
    Heard<Token_LoginEvent>* login;
    Heard<AppState_GetAppStatesEvent>* getAppStates;
    Heard<AppState_SaveAppStateEvent>* saveAppState;
    Heard<AppState_LoadAppStateEvent>* loadAppState;
    Heard<AppState_RemoveAppStateEvent>* removeAppState;
    Heard<AppConfig_GetAppConfigEvent>* getAppConfig;
    Heard<ServerStatus_GetServerStatusEvent>* getServerStatus;
    Heard<Ranking_GetRankingEvent>* getRanking;
    Heard<Ranking_SaveRankEvent>* saveRank;
    Heard<Metric_GetCounterEvent>* getCounter;
    Heard<Metric_IncrementCounterEvent>* incrementCounter;

  private:
    // The object owns the component. The returned pointer is for reading only as long as the world
    // lives.
    template <class Hub> Heard<Hub>* Add(engine::GameObject& object)
    {
        auto& heard = object.AddComponent<Heard<Hub>>();
        heard.Listen();
        return &heard;
    }
};

/// The fields every announcement carries.
struct Announced
{
    // EveryCall fills these by position as eventStatus, status, code, error, so a change of order
    // here must be made there too.
    CallStatus eventStatus = CallStatus::OK;
    std::string status;
    std::int64_t code = 0;
    std::string error;
};

/// Every one of the fourteen calls, by name, with the arguments a game would pass.
struct NamedCall
{
    const char* name;
    // Reads the static services and the token when it is run, not when the list is built, so a
    // client must have been started by then.
    std::function<void()> call;
    /// The announcements this call's hub has heard.
    std::function<std::vector<Announced>(const PortalClient&)> heard;
};

// The order is no ready-made session: KillToken is third, before Login and the data calls, which
// pass whatever RestAPI::Token() returns at that time.
inline std::vector<NamedCall> EveryCall()
{
    // Despite its name this returns copies and not a number. It takes a pointer to a recorder
    // member, so count(&PortalClient::login) yields a function that reads client.login->responses.
    // The parameter is auto because each recorder has a different type.
    auto count = [](auto member) {
        return [member](const PortalClient& client) {
            std::vector<Announced> all;
            for (const auto& r : (client.*member)->responses)
                all.push_back({r.eventStatus, r.status, r.code, r.error});
            return all;
        };
    };
    return {
        {"CreateToken", [] { RestAPI::tokenService->CreateToken(RestAPI::Uuid()); }, count(&PortalClient::createToken)},
        {"GetStatus", [] { RestAPI::tokenService->GetStatus(RestAPI::Token()); }, count(&PortalClient::getStatus)},
        {"KillToken", [] { RestAPI::tokenService->KillToken(RestAPI::Token()); }, count(&PortalClient::killToken)},
        {"Login",
         [] {
             RestAPI::tokenService->Login({"honza", "Kalich-1419"}, RestAPI::Token());
         },
         count(&PortalClient::login)},
        {"GetAppStates", [] { RestAPI::appStateService->GetAppStates(RestAPI::Token()); },
         count(&PortalClient::getAppStates)},
        {"SaveAppState",
         [] {
             // Index 0 and "state name" match what LoadAppState asks for below, so a load after
             // this save has something to find.
             RestAPI::appStateService->SaveAppState(0, "metadata", Data::StateData{"state name", kCzech},
                                                    RestAPI::Token());
         },
         count(&PortalClient::saveAppState)},
        {"LoadAppState", [] { RestAPI::appStateService->LoadAppState(0, "state name", RestAPI::Token()); },
         count(&PortalClient::loadAppState)},
        {"RemoveAppState", [] { RestAPI::appStateService->RemoveAppState(0, RestAPI::Token()); },
         count(&PortalClient::removeAppState)},
        {"GetAppConfig", [] { RestAPI::appConfigService->GetAppConfig(RestAPI::Token()); },
         count(&PortalClient::getAppConfig)},
        {"GetServerStatus", [] { RestAPI::serverStatusService->GetServerStatus(RestAPI::Token()); },
         count(&PortalClient::getServerStatus)},
        {"GetRanking", [] { RestAPI::rankingService->GetRanking(RestAPI::Token()); }, count(&PortalClient::getRanking)},
        {"SaveRank", [] { RestAPI::rankingService->SaveRank(0, 1419, RestAPI::Token()); },
         count(&PortalClient::saveRank)},
        {"GetCounter", [] { RestAPI::metricService->GetCounter("wins", RestAPI::Token()); },
         count(&PortalClient::getCounter)},
        {"IncrementCounter", [] { RestAPI::metricService->IncrementCounter("wins", 1, RestAPI::Token()); },
         count(&PortalClient::incrementCounter)},
    };
}

} // namespace portal_net_test
