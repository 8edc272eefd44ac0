/*
 * Tests the event hubs of the network client and the RestAPI root they live on, without sending
 * any request. The hub tests use the server status hub as their example: listeners log what they
 * hear into one shared vector, and comparing that vector shows order, repeats and omissions at
 * once. The later tests call Init on the root and check what it announces, attaches and stores,
 * then how the service URL is put together. Much of the client's state is static, so the fixture
 * resets it around each test.
 */
#include "engine/log/log.hpp"
#include "portal/net/app_config.hpp"
#include "portal/net/app_state.hpp"
#include "portal/net/events/rest_api_event.hpp"
#include "portal/net/events/server_status_event.hpp"
#include "portal/net/metric.hpp"
#include "portal/net/quibo_switches.hpp"
#include "portal/net/ranking.hpp"
#include "portal/net/rest_api.hpp"
#include "portal/net/server_status.hpp"
#include "portal/net/token.hpp"
#include "tests/support/headless_engine.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace Zelvor::Network;
using namespace Zelvor::Network::Events;
using Hub = ServerStatus_GetServerStatusEvent;

/// A listener whose two methods log who heard what, with an optional action run on hearing.
class Ear : public engine::Component
{
  public:
    std::string name;
    // Not owned, and used without a check when an event arrives, so it has to be set before the
    // listener is registered; MakeEar does that.
    std::vector<std::string>* log = nullptr;
    std::function<void()> onHear;

    void Hear(const Hub::Response& response)
    {
        log->push_back(name + ":" + response.status);
        // The action is moved out and the member emptied before it runs, so it happens on the
        // first hearing only and a second announcement in the same test finds nothing to run.
        if (onHear) std::exchange(onHear, {})();
    }
    void Other(const Hub::Response& response) { log->push_back(name + " other:" + response.status); }
};

// The members are initialised in this order, and each needs the one before: the world creates the
// host object, and the host carries the client root.
struct EventHubTest : ::testing::Test
{
    test_support::HeadlessEngine headless;
    engine::GameObject& host = headless.world().CreateObject("Quibo");
    RestAPI& root = host.AddComponent<RestAPI>();
    std::vector<std::string> log;

    // Switches and client state are static and would otherwise carry over from the test before.
    // The root is not registered here; that takes a call to Init.
    void SetUp() override
    {
        Zelvor::QuiboSwitches::Reset();
        RestAPI::ResetClientState();
    }
    void TearDown() override { Zelvor::QuiboSwitches::Reset(); }

    // Each ear gets an object of its own, so a test can destroy one without touching the others.
    Ear& MakeEar(const std::string& name)
    {
        Ear& ear = headless.world().CreateObject(name).AddComponent<Ear>();
        ear.name = name;
        ear.log = &log;
        return ear;
    }
    static void Announce(const std::string& status)
    {
        Hub::Response response;
        response.status = status;
        Hub::InvokeEvent(Hub::Type::GET_SERVER_STATUS, response);
    }
};

// The hub does not exist until something uses it. Even an announcement with no listeners creates
// it, and later calls find that same component instead of adding a second.
TEST_F(EventHubTest, CreatedOnFirstUseOnTheRootsObjectAndKeptThere)
{
    EXPECT_EQ(host.GetComponent<Hub>(), nullptr);
    Announce("nobody listens");
    Hub* hub = Hub::Instance();
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(&hub->gameObject(), &host);
    EXPECT_EQ(Hub::Instance(), hub);
    EXPECT_EQ(host.GetComponents<Hub>().size(), 1u);
}

// Listeners are called in the order they were added, and one added twice is called twice. Target
// and method together identify a listener, so a's Hear and a's Other are separate registrations.
TEST_F(EventHubTest, OrderTwiceAddedAndRemovalByEqualListener)
{
    Ear& a = MakeEar("a");
    Ear& b = MakeEar("b");
    Hub::AddEventListener(Hub::Type::GET_SERVER_STATUS, a, &Ear::Hear);
    Hub::AddEventListener(Hub::Type::GET_SERVER_STATUS, b, &Ear::Hear);
    Hub::AddEventListener(Hub::Type::GET_SERVER_STATUS, a, &Ear::Hear);
    Hub::AddEventListener(Hub::Type::GET_SERVER_STATUS, a, &Ear::Other);
    Announce("1");
    EXPECT_EQ(log, (std::vector<std::string>{"a:1", "b:1", "a:1", "a other:1"}));

    // A separately made listener with the same target and method removes every registration of it.
    Hub::RemoveEventListener(Hub::Type::GET_SERVER_STATUS, Hub::Listener::Of(a, &Ear::Hear));
    Hub::RemoveEventListener(Hub::Type::GET_SERVER_STATUS, b, &Ear::Other); // not registered: nothing
    log.clear();
    Announce("2");
    // Both registrations of a's Hear are gone, while b's Hear and a's Other remain in their old
    // order, hence the count of 2 below.
    EXPECT_EQ(log, (std::vector<std::string>{"b:2", "a other:2"}));
    EXPECT_EQ(Hub::ListenerCount(Hub::Type::GET_SERVER_STATUS), 2u);
}

// A running announcement keeps to the listeners it started with. While a hears "1", b is removed
// and c added, yet b still hears "1" and c does not; with "2" it is the other way round.
TEST_F(EventHubTest, ChangesDuringAnAnnouncementCountFromTheNextOne)
{
    Ear& a = MakeEar("a");
    Ear& b = MakeEar("b");
    Ear& c = MakeEar("c");
    Hub::AddEventListener(Hub::Type::GET_SERVER_STATUS, a, &Ear::Hear);
    Hub::AddEventListener(Hub::Type::GET_SERVER_STATUS, b, &Ear::Hear);
    a.onHear = [&] {
        Hub::RemoveEventListener(Hub::Type::GET_SERVER_STATUS, b, &Ear::Hear);
        Hub::AddEventListener(Hub::Type::GET_SERVER_STATUS, c, &Ear::Hear);
    };
    Announce("1");
    EXPECT_EQ(log, (std::vector<std::string>{"a:1", "b:1"}));
    log.clear();
    Announce("2");
    EXPECT_EQ(log, (std::vector<std::string>{"a:2", "c:2"}));
}

// Destruction is stricter than removal: a removed listener that still exists is heard to the end
// of the announcement, but a destroyed one is skipped at once. Covered are a target long gone, one
// whose object is pending destruction, and one removed and destroyed as a component.
TEST_F(EventHubTest, ADestroyedTargetIsNeverCalledAlsoWhenDestroyedDuringTheAnnouncement)
{
    Ear& a = MakeEar("a");
    Ear& b = MakeEar("b");
    Ear& c = MakeEar("c");
    Ear& gone = MakeEar("gone");
    Hub::AddEventListener(Hub::Type::GET_SERVER_STATUS, gone, &Ear::Hear);
    Hub::AddEventListener(Hub::Type::GET_SERVER_STATUS, a, &Ear::Hear);
    Hub::AddEventListener(Hub::Type::GET_SERVER_STATUS, b, &Ear::Hear);
    Hub::AddEventListener(Hub::Type::GET_SERVER_STATUS, c, &Ear::Hear);
    headless.world().Destroy(gone.gameObject());
    // Destroy only marks the object, and the frame step completes it, so this target is gone
    // before anything is announced.
    headless.StepFrames(1); // really gone
    // b is destroyed (pending until the frame ends) and c removed and destroyed while a is heard.
    a.onHear = [&] {
        headless.world().Destroy(b.gameObject());
        Hub::RemoveEventListener(Hub::Type::GET_SERVER_STATUS, c, &Ear::Hear);
        headless.world().Destroy(c);
    };
    Announce("1");
    EXPECT_EQ(log, (std::vector<std::string>{"a:1"}));
}

// The hub is first created on the old root. Adding the listener while that root is marked but not
// yet removed must already use the staying one, or the registration would vanish with the old
// object.
TEST_F(EventHubTest, AHubWhoseRootIsBeingDestroyedMovesToTheRootThatStays)
{
    ASSERT_EQ(&Hub::Instance()->gameObject(), &host);
    engine::GameObject& staying = headless.world().CreateObject("Quibo");
    staying.AddComponent<RestAPI>();
    headless.world().Destroy(host);
    Ear& a = MakeEar("a");
    Hub::AddEventListener(Hub::Type::GET_SERVER_STATUS, a, &Ear::Hear); // in the frame the old root goes
    headless.StepFrames(1);
    Announce("1");
    EXPECT_EQ(log, (std::vector<std::string>{"a:1"}));
    EXPECT_EQ(&Hub::Instance()->gameObject(), &staying);
}

// Three uses of the hub, adding, announcing and asking for the instance, give one warning each and
// no crash. The instance check has to come before the captured texts are compared, since it causes
// the third warning.
TEST_F(EventHubTest, WithoutAClientRootTheHubWarnsAndDoesNothing)
{
    headless.world().Destroy(host);
    headless.StepFrames(1);
    Ear& a = MakeEar("a");
    engine::LogCapture capture;
    Hub::AddEventListener(Hub::Type::GET_SERVER_STATUS, a, &Ear::Hear);
    Announce("1");
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(Hub::Instance(), nullptr);
    EXPECT_EQ(
        capture.Texts(engine::LogLevel::Warning),
        (std::vector<std::string>{"Quibo prefab is missing!", "Quibo prefab is missing!", "Quibo prefab is missing!"}));
}

// Keeps every status in order, so comparing the whole vector also proves that Init announced only
// once.
class InitEar : public engine::Component
{
  public:
    std::vector<RestAPIEvent::Status> heard;
    void On(const RestAPIEvent::Response& response) { heard.push_back(response.eventStatus); }
};

// The UUID is accepted in braces and upper case. Init also registers the root and copies the
// server choice from the editor field to the static one.
TEST_F(EventHubTest, InitWithAValidUuidAttachesTheSixServicesAndAnnouncesOk)
{
    auto& ear = MakeEar("x").gameObject().AddComponent<InitEar>();
    // Registered before Init runs, because the announcement is made during that call.
    RestAPIEvent::AddEventListener(RestAPIEvent::Type::INIT, ear, &InitEar::On);
    root.uuidEditor = "{D062ABBA-179E-4264-B38D-C018292BA61C}";
    root.serverMobileEditor = TargetServer::TEST;
    root.Init();
    EXPECT_EQ(ear.heard, (std::vector<RestAPIEvent::Status>{RestAPIEvent::Status::OK}));
    EXPECT_EQ(Zelvor::QuiboSwitches::restApi.Get(), &root);
    EXPECT_EQ(RestAPI::ServerMobile, TargetServer::TEST);
    // An assertion that stops the test, because the lines below go through these pointers.
    ASSERT_TRUE(RestAPI::tokenService && RestAPI::appConfigService && RestAPI::serverStatusService &&
                RestAPI::appStateService && RestAPI::rankingService && RestAPI::metricService);
    EXPECT_EQ(RestAPI::tokenService->tokenService, "Token");
    EXPECT_EQ(RestAPI::appConfigService->appConfig, "AppConfig");
    EXPECT_EQ(RestAPI::serverStatusService->serverStatusService, "ServerStatus");
    EXPECT_EQ(RestAPI::appStateService->appStateService, "AppState");
    EXPECT_EQ(RestAPI::rankingService->rankingService, "Ranking");
    EXPECT_EQ(RestAPI::metricService->metricService, "Metric");
    EXPECT_EQ(&RestAPI::metricService->gameObject(), &host);
}

// The same digits without dashes are refused. Init then leaves no services behind, neither in the
// static pointers nor as components on the host.
TEST_F(EventHubTest, InitWithAnInvalidUuidWarnsAnnouncesErrorAndAttachesNothing)
{
    auto& ear = MakeEar("x").gameObject().AddComponent<InitEar>();
    RestAPIEvent::AddEventListener(RestAPIEvent::Type::INIT, ear, &InitEar::On);
    root.uuidEditor = "d062abba179e4264b38dc018292ba61c";
    engine::LogCapture capture;
    root.Init();
    EXPECT_EQ(ear.heard, (std::vector<RestAPIEvent::Status>{RestAPIEvent::Status::ERROR}));
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "UUID is not valid!"));
    EXPECT_FALSE(RestAPI::tokenService);
    EXPECT_EQ(host.GetComponent<Token>(), nullptr);
}

// The token is stored in the registered root, not in a static, so one set before Init is lost.
// Setting credentials also copies the user name, but here only that name is checked on the root.
TEST_F(EventHubTest, TokenLivesInTheRegisteredRootAndCredentialsMirrorTheUser)
{
    RestAPI::SetToken("lost"); // no root registered yet
    EXPECT_EQ(RestAPI::Token(), "");
    root.uuidEditor = "d062abba-179e-4264-b38d-c018292ba61c";
    root.Init();
    RestAPI::SetToken("abc");
    EXPECT_EQ(root.tokenEditor, "abc");
    EXPECT_EQ(RestAPI::Uuid(), "d062abba-179e-4264-b38d-c018292ba61c");
    RestAPI::SetCredentials({"honza", "pw"});
    EXPECT_EQ(root.userEditor, "honza");
}

// The platform decides which server setting counts and how the address begins: https for MOBILE, a
// bare // for WEBGL. The {0} stays in the result unfilled.
TEST_F(EventHubTest, UrlRuleForBothPlatformsBothServersAndOtherValues)
{
    root.productionHost = "portal.example";
    root.testHost = "test.example:8443";
    root.uuidEditor = "d062abba-179e-4264-b38d-c018292ba61c";
    root.Init();
    using Zelvor::QuiboSwitches;
    using Zelvor::TargetPlatform;
    // In the rows with a known server, the mobile and web settings differ, so reading the wrong
    // one gives the wrong host. The cast values lie outside the tested servers and platforms and
    // must yield an empty URL.
    const struct
    {
        TargetPlatform platform;
        TargetServer mobile;
        TargetServer web;
        std::string expected;
    } cases[] = {
        {TargetPlatform::MOBILE, TargetServer::PRODUCTION, TargetServer::TEST,
         "https://portal.example/rest/{0}/amfJson"},
        {TargetPlatform::MOBILE, TargetServer::TEST, TargetServer::PRODUCTION,
         "https://test.example:8443/rest/{0}/amfJson"},
        {TargetPlatform::WEBGL, TargetServer::TEST, TargetServer::PRODUCTION, "//portal.example/rest/{0}/amfJson"},
        {TargetPlatform::WEBGL, TargetServer::PRODUCTION, TargetServer::TEST, "//test.example:8443/rest/{0}/amfJson"},
        {TargetPlatform::MOBILE, static_cast<TargetServer>(2), TargetServer::PRODUCTION, ""},
        {TargetPlatform::WEBGL, TargetServer::PRODUCTION, static_cast<TargetServer>(-1), ""},
        {static_cast<TargetPlatform>(2), TargetServer::PRODUCTION, TargetServer::PRODUCTION, ""},
    };
    for (const auto& c : cases)
    {
        QuiboSwitches::Platform = c.platform;
        RestAPI::ServerMobile = c.mobile;
        RestAPI::ServerWebGL = c.web;
        EXPECT_EQ(RestAPI::Url(), c.expected) << static_cast<int>(c.platform) << static_cast<int>(c.mobile);
    }

    // The override replaces the chosen host; plain HTTP only for a loopback one.
    QuiboSwitches::Platform = TargetPlatform::MOBILE;
    RestAPI::ServerMobile = TargetServer::TEST;
    root.hostOverride = "127.0.0.1:9000";
    // An override alone changes only the host; the scheme stays https until plain HTTP is allowed
    // as well.
    EXPECT_EQ(RestAPI::Url(), "https://127.0.0.1:9000/rest/{0}/amfJson");
    root.allowPlainHttp = true;
    EXPECT_EQ(RestAPI::Url(), "http://127.0.0.1:9000/rest/{0}/amfJson");
    root.hostOverride = "portal.example:80";
    // With plain HTTP still allowed, a host that is not loopback keeps https, and naming port 80
    // does not change that.
    EXPECT_EQ(RestAPI::Url(), "https://portal.example:80/rest/{0}/amfJson");
}

} // namespace
