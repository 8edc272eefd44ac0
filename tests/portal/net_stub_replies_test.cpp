// Outcomes the real portal-server cannot produce, from small loopback stubs: refused connections,
// silence, HTTP error statuses and replies of every odd shape.
#include "portal/net/app_config_calls.hpp"
#include "portal/net/app_state_calls.hpp"
#include "portal/net/coder.hpp"
#include "portal/net/metric_calls.hpp"
#include "portal/net/ranking_calls.hpp"
#include "portal/net/server_status_calls.hpp"
#include "portal/net/token_calls.hpp"
#include "tests/portal/portal_fixture.hpp"
#include "tests/support/loopback_http_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace portal_net_test;
using test_support::LoopbackHttpServer;

// Several calls share one service and therefore one path, so a stub that answers these six paths
// can serve the whole list of calls.
constexpr const char* kServices[] = {"Token", "AppConfig", "ServerStatus", "AppState", "Ranking", "Metric"};

// Gives the path a service's calls are posted to, for example /rest/Token/amfJson for "Token".
// Stub replies and the expected request paths both use it.
std::string Path(const std::string& service)
{
    return "/rest/" + service + "/amfJson";
}

/// Accepts connections into its backlog and never answers.
class SilentListener
{
  public:
    // Listening is enough to let a client connect: the kernel completes the handshake and queues
    // the connection although nothing here calls accept. The client can then send its request and
    // waits for an answer that does not come.
    SilentListener()
    {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // Zeroed, so the port stays 0 and bind picks a free one. Tests running side by side then
        // do not compete for a fixed number.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // The order matters: each step needs the one before it, and || stops at the first failure.
        // getsockname comes last because the chosen port is known only after bind.
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 16) != 0 ||
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("cannot listen on 127.0.0.1");
        // The socket address holds the port in network byte order, while the client's address text
        // needs the plain number.
        port = ntohs(address.sin_port);
    }
    // Closing the socket ends the silence, as waiting connections are dropped with it. The object
    // must therefore live as long as a call is meant to wait.
    ~SilentListener() { ::close(fd); }
    int fd = -1;
    int port = 0;
};

TEST(PortalStubs, ARefusedConnectionIsANetworkErrorForEveryCallAndLogsOut)
{
    PortalClient client("127.0.0.1:" + std::to_string(LoopbackHttpServer::UnusedPort()));
    // The login state is filled in first, so that the checks after the loop show it being cleared
    // and not merely empty from the start.
    RestAPI::UserLogged = true;
    RestAPI::SetCredentials({"honza", "pw"});
    RestAPI::SetToken("held");
    for (const NamedCall& call : EveryCall())
    {
        call.call();
        // Steps the client until this call has been heard once. It must stop the test on failure,
        // because front() below needs an element.
        ASSERT_TRUE(client.StepUntil([&] { return call.heard(client).size() == 1; })) << call.name;
        const Announced a = call.heard(client).front();
        EXPECT_EQ(a.eventStatus, CallStatus::NETWORK_ERROR) << call.name;
        EXPECT_EQ(a.status, std::string(call.name) == "KillToken" ? "Netrown error" : "Network error") << call.name;
        // The code is an HTTP status, and a refused connection never yields one, so it stays 0.
        EXPECT_EQ(a.code, 0) << call.name;
        EXPECT_FALSE(a.error.empty()) << call.name;
    }
    // A few extra frames give a late or repeated announcement the chance to show up before the
    // total is taken.
    client.engine_.StepFrames(5);
    EXPECT_EQ(client.TotalHeard(), 14u); // exactly one announcement each
    EXPECT_FALSE(RestAPI::UserLogged);
    EXPECT_EQ(RestAPI::Credentials(), Data::Credentials{});
    EXPECT_EQ(RestAPI::Token(), "held"); // no token call clears it on a network error
}

TEST(PortalStubs, NoReplyWithinTheTimeOutIsANetworkError)
{
    // Declared before the client, so it is destroyed after it and the port stays open for the
    // client's whole life.
    SilentListener silent;
    // The last argument is the time-out in seconds, and the same 0.5 appears in the announced
    // error text.
    PortalClient client("127.0.0.1:" + std::to_string(silent.port), kTestUuid, 0.5f);
    const auto start = std::chrono::steady_clock::now();
    RestAPI::serverStatusService->GetServerStatus("");
    // The limit of 10.0 is far above the client's own 0.5, so it is the call's time-out that ends
    // the wait.
    const auto response = client.Await(client.getServerStatus, 10.0);
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(response.eventStatus, CallStatus::NETWORK_ERROR);
    EXPECT_EQ(response.status, "Network error");
    EXPECT_EQ(response.error, "no reply within 0.5 s");
    // The lower bound shows that the call did wait and was not refused at once. The upper bound
    // leaves room for a slow machine while staying well under the 10.0 given to Await.
    EXPECT_GE(waited, 0.5);
    EXPECT_LT(waited, 5.0);
}

TEST(PortalStubs, HttpErrorStatusesAreAnnouncedWithTheirCodeWhateverTheBody)
{
    LoopbackHttpServer stub;
    PortalClient client("127.0.0.1:" + std::to_string(stub.Port()));
    // Counts the calls made over both rounds, to be compared with all announcements at the end. A
    // call announced twice, or under another call's name, would break the balance.
    std::size_t expected = 0;
    // One client serves both rounds, so its lists keep growing: a call has been heard once after
    // 404 and twice after 500, and back() is the answer of the current round.
    for (int code : {404, 500})
    {
        // The body is a well-formed OK reply on purpose. HTTP_ERROR must still be announced, so
        // the HTTP status is decisive and not the text. In the second round the same paths are set
        // again with 500.
        for (const char* service : kServices)
            stub.Reply("POST", Path(service), code, R"({"bodies":[{"data":[{"status":"OK"}]}]})");
        for (const NamedCall& call : EveryCall())
        {
            call.call();
            ASSERT_TRUE(client.StepUntil([&] { return call.heard(client).size() == (code == 404 ? 1u : 2u); }))
                << call.name;
            const Announced a = call.heard(client).back();
            EXPECT_EQ(a.eventStatus, CallStatus::HTTP_ERROR) << call.name;
            EXPECT_EQ(a.status, "Http error") << call.name;
            EXPECT_EQ(a.code, code) << call.name;
            // The error wording is left open, but it must contain the number, such as 404.
            EXPECT_NE(a.error.find(std::to_string(code)), std::string::npos) << a.error;
            ++expected;
        }
    }
    EXPECT_EQ(client.TotalHeard(), expected);
}

TEST(PortalStubs, EachCallPostsItsRequestTextAsJsonToItsServicePath)
{
    LoopbackHttpServer stub;
    PortalClient client("127.0.0.1:" + std::to_string(stub.Port()));
    for (const char* service : kServices)
        stub.Reply("POST", Path(service), 200, R"({"bodies":[{"data":[{"status":"OK"}]}]})");
    RestAPI::SetToken("T");
    RestAPI::SessionTicket = 5;
    // The signature worked out independently: signing value XOR session ticket 5, plus the
    // increment 1. It holds only while the ticket is 5 at the moment IncrementCounter is called.
    const std::int32_t signature = (PortalClient::signingValue ^ 5) + 1;
    const std::string u = kTestUuid;
    // The rows must stand in the order of EveryCall(), because one index pairs the call, the
    // expected text and the recorded request. A call added there needs its row at the same place
    // here.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Token", Token_CreateToken::Request(u)},
        {"Token", Token_GetStatus::Request("T")},
        {"Token", Token_KillToken::Request("T")},
        {"Token", Token_Login::Request({"honza", "Kalich-1419"}, "T")},
        {"AppState", AppState_GetAppStates::Request("T")},
        {"AppState", AppState_SaveAppState::Request(0, "metadata", {{"state name", kCzech}}, "T")},
        {"AppState", AppState_LoadAppState::Request(0, "state name", "T")},
        {"AppState", AppState_RemoveAppState::Request(0, "T")},
        {"AppConfig", AppConfig_GetAppConfig::Request("T")},
        {"ServerStatus", ServerStatus_GetServerStatus::Request("T")},
        {"Ranking", Ranking_GetRanking::Request("T")},
        {"Ranking", Ranking_SaveRank::Request(0, 1419, "T")},
        {"Metric", Metric_GetCounter::Request("wins", "T")},
        {"Metric", Metric_IncrementCounter::Request("wins", 1, signature, "T")},
    };
    const auto calls = EveryCall();
    // Each call is answered before the next one starts. This keeps the recorded requests in table
    // order and lets the token and ticket be put back in between.
    for (std::size_t i = 0; i < calls.size(); ++i)
    {
        RestAPI::SetToken("T");     // CreateToken's reply above has no token and clears it
        RestAPI::SessionTicket = 5; // GetAppConfig's reply above sets it to 0
        calls[i].call();
        ASSERT_TRUE(client.StepUntil([&] { return calls[i].heard(client).size() == 1; })) << calls[i].name;
    }
    const auto requests = stub.Requests();
    // Equal sizes are required before indexing, and they also show that no call sent a second
    // request.
    ASSERT_EQ(requests.size(), expected.size());
    for (std::size_t i = 0; i < requests.size(); ++i)
    {
        EXPECT_EQ(requests[i].method, "POST");
        EXPECT_EQ(requests[i].path, Path(expected[i].first)) << calls[i].name;
        EXPECT_EQ(requests[i].body, expected[i].second) << calls[i].name;
        EXPECT_EQ(requests[i].Header("Content-Type"), "application/json");
        // No Expect header may be sent, so the body goes out without first asking the server for
        // permission to continue.
        EXPECT_EQ(requests[i].Header("Expect"), "");
    }
    // The table builds its texts with the same Request functions the calls may use, so this looks
    // for the signature's digits directly in the last row, index 13.
    EXPECT_NE(expected[13].second.find("\"signature\":" + std::to_string(signature)), std::string::npos);
}

/// One reply the server cannot produce, for one call, and what must be announced.
struct ReplyCase
{
    const char* what;
    // Must name the service that the call posts to, since the stub's answer is placed on that path
    // only.
    const char* service;
    // Besides making the call, it sets whatever shared state the check will look at, because
    // earlier cases leave their own values behind.
    std::function<void()> call;
    std::string reply;
    // Runs after the announcement has been counted, and reads it through Last().
    std::function<void(PortalClient&)> check;
};

TEST(PortalStubs, RepliesOfEveryShapeAnnounceOnceWithTheRuleOfTheirCall)
{
    LoopbackHttpServer stub;
    PortalClient client("127.0.0.1:" + std::to_string(stub.Port()));
    // A reply that cannot be read is a fault on the way, like a proxy's page: a network fault,
    // never the portal's ERROR (which would blame the player or forget credentials).
    auto invalidSaying = [](auto member, std::string why, std::string networkStatus = "Network error") {
        return [member, why, networkStatus](PortalClient& c) {
            const auto& r = (c.*member)->Last();
            EXPECT_EQ(r.eventStatus, CallStatus::NETWORK_ERROR);
            EXPECT_EQ(r.status, networkStatus);
            EXPECT_EQ(r.code, 200);
            EXPECT_TRUE(r.error.starts_with("the reply cannot be read: ")) << r.error;
            EXPECT_NE(r.error.find(why), std::string::npos) << r.error;
        };
    };
    auto invalid = [&](auto member) { return invalidSaying(member, ""); };
    const std::string base64Czech = *Zelvor::Tools::Coder::EncodeBase64(kCzech);
    const std::vector<ReplyCase> cases = {
        {"not JSON", "ServerStatus", [] { RestAPI::serverStatusService->GetServerStatus(""); }, "<html>",
         invalid(&PortalClient::getServerStatus)},
        {"a captive portal's page to a login logs out", "Token",
         [] {
             RestAPI::UserLogged = true;
             RestAPI::tokenService->Login({"a", "b"}, "");
         },
         "<!DOCTYPE html><html><head><title>Wi-Fi</title></head><body>Sign in to the hotspot</body></html>",
         [&](PortalClient& c) {
             invalidSaying(&PortalClient::login, "not JSON")(c);
             EXPECT_FALSE(RestAPI::UserLogged);
         }},
        {"KillToken keeps its own network status", "Token", [] { RestAPI::tokenService->KillToken("t"); }, "<html>",
         invalidSaying(&PortalClient::killToken, "not JSON", "Netrown error")},
        {"nested deeper than the limit", "ServerStatus", [] { RestAPI::serverStatusService->GetServerStatus(""); },
         std::string(65, '[') + std::string(65, ']'),
         invalidSaying(&PortalClient::getServerStatus, "nested deeper than 64")},
        {"nesting at the limit is read", "ServerStatus", [] { RestAPI::serverStatusService->GetServerStatus(""); },
         R"({"bodies":[{"data":[{"status":"up","now":0,"deep":)" + std::string(59, '[') + std::string(59, ']') +
             "}]}]}",
         [](PortalClient& c) { EXPECT_EQ(c.getServerStatus->Last().eventStatus, CallStatus::OK); }},
        {"more values than the limit", "Ranking", [] { RestAPI::rankingService->GetRanking(""); },
         [] {
             std::string many = R"({"bodies":[{"data":[{"status":"OK","ranks":[0)";
             for (int i = 0; i < 100'000; ++i)
                 many += ",0";
             return many + "]}]}]}";
         }(),
         invalidSaying(&PortalClient::getRanking, "more than 100000 values")},
        {"a number out of range", "ServerStatus", [] { RestAPI::serverStatusService->GetServerStatus(""); },
         R"({"bodies":[{"data":[{"status":"up","now":1e400}]}]})", invalid(&PortalClient::getServerStatus)},
        {"no bodies", "Ranking", [] { RestAPI::rankingService->GetRanking(""); }, R"({"version":3})",
         invalid(&PortalClient::getRanking)},
        {"empty data", "AppState", [] { RestAPI::appStateService->RemoveAppState(0, ""); },
         R"({"bodies":[{"data":[]}]})", invalid(&PortalClient::removeAppState)},
        {"wrong type", "Metric", [] { RestAPI::metricService->GetCounter("k", ""); },
         R"({"bodies":[{"data":[{"status":"OK","count":"7"}]}]})", invalid(&PortalClient::getCounter)},
        {"count out of range", "Metric", [] { RestAPI::metricService->GetCounter("k", ""); },
         R"({"bodies":[{"data":[{"status":"OK","count":2147483648}]}]})", invalid(&PortalClient::getCounter)},
        {"login reply unreadable logs out", "Token",
         [] {
             RestAPI::UserLogged = true;
             RestAPI::tokenService->Login({"a", "b"}, "");
         },
         R"({"bodies":[{"data":[{"status":false}]}]})",
         [&](PortalClient& c) {
             invalid (&PortalClient::login)(c);
             EXPECT_FALSE(RestAPI::UserLogged);
         }},
        {"state not Base64", "AppState", [] { RestAPI::appStateService->LoadAppState(0, "s", ""); },
         R"({"bodies":[{"data":[{"status":"OK","state":"not base64!"}]}]})",
         [&](PortalClient& c) {
             invalid (&PortalClient::loadAppState)(c);
             EXPECT_FALSE(c.loadAppState->Last().state);
         }},
        {"state decoded, lower-case error is OK", "AppState",
         [] { RestAPI::appStateService->LoadAppState(0, "s", ""); },
         R"({"bodies":[{"data":[{"status":"error","state":")" + base64Czech + R"("}]}]})",
         [](PortalClient& c) {
             EXPECT_EQ(c.loadAppState->Last().eventStatus, CallStatus::OK);
             EXPECT_EQ(c.loadAppState->Last().status, "error");
             EXPECT_EQ(c.loadAppState->Last().state, kCzech);
         }},
        {"missing state stays missing", "AppState", [] { RestAPI::appStateService->LoadAppState(0, "s", ""); },
         R"({"bodies":[{"data":[{"status":"OK"}]}]})",
         [](PortalClient& c) {
             EXPECT_EQ(c.loadAppState->Last().eventStatus, CallStatus::OK);
             EXPECT_FALSE(c.loadAppState->Last().state);
         }},
        {"empty token counts as a token", "Token",
         [] {
             RestAPI::SetToken("old");
             RestAPI::tokenService->CreateToken(RestAPI::Uuid());
         },
         R"({"bodies":[{"data":[{"flashvars":{"token":"","sessionCreated":"now"}}]}]})",
         [](PortalClient& c) {
             EXPECT_EQ(c.createToken->Last().eventStatus, CallStatus::OK);
             EXPECT_EQ(c.createToken->Last().sessionCreated, "now");
             EXPECT_EQ(RestAPI::Token(), "");
         }},
        {"null token is no token", "Token",
         [] {
             RestAPI::SetToken("old");
             RestAPI::tokenService->CreateToken(RestAPI::Uuid());
         },
         R"({"bodies":[{"data":[{"flashvars":{"token":null}}]}]})",
         [](PortalClient& c) {
             EXPECT_EQ(c.createToken->Last().eventStatus, CallStatus::ERROR);
             EXPECT_EQ(c.createToken->Last().status, "Application with given UUID not found!");
             EXPECT_EQ(RestAPI::Token(), "");
         }},
        {"Dead with a capital is alive", "Token",
         [] {
             RestAPI::SetToken("held");
             RestAPI::tokenService->GetStatus("held");
         },
         R"({"bodies":[{"data":[{"tokenStatus":"Dead"}]}]})",
         [](PortalClient& c) {
             EXPECT_EQ(c.getStatus->Last().eventStatus, CallStatus::OK);
             EXPECT_EQ(c.getStatus->Last().status, "Dead");
             EXPECT_EQ(RestAPI::Token(), "held");
         }},
        {"logged is not a boolean word", "AppConfig",
         [] {
             RestAPI::SessionTicket = 9;
             RestAPI::appConfigService->GetAppConfig("");
         },
         R"({"bodies":[{"data":[{"status":"OK","flashvars":{"sessionTicket":4},"player":{"logged":"maybe"}}]}]})",
         [&](PortalClient& c) {
             invalid (&PortalClient::getAppConfig)(c);
             EXPECT_EQ(RestAPI::SessionTicket, 9);
         }},
        {"configuration without nick, logged spelled loosely", "AppConfig",
         [] {
             RestAPI::SetToken("mine");
             RestAPI::appConfigService->GetAppConfig("");
         },
         R"({"bodies":[{"data":[{"status":"fine","flashvars":{"token":"t","sessionTicket":-4},"player":{"logged":" True ","id":3}}]}]})",
         [](PortalClient& c) {
             const auto& r = c.getAppConfig->Last();
             EXPECT_EQ(r.eventStatus, CallStatus::OK);
             EXPECT_EQ(r.status, "fine");
             EXPECT_EQ(r.playerName, "");
             EXPECT_TRUE(r.playerLogged);
             EXPECT_EQ(r.playerId, 3);
             EXPECT_EQ(r.token, "t");
             EXPECT_EQ(
                 r.config,
                 R"({"bodies":[{"data":[{"status":"fine","flashvars":{"token":"t","sessionTicket":-4},"player":{"logged":" True ","id":3}}]}]})");
             EXPECT_EQ(RestAPI::SessionTicket, -4);
             EXPECT_EQ(RestAPI::Token(), "mine"); // the configuration's token is not stored
         }},
        {"server time of the epoch", "ServerStatus", [] { RestAPI::serverStatusService->GetServerStatus(""); },
         R"({"bodies":[{"data":[{"status":"up","now":0}]}]})",
         [](PortalClient& c) {
             const auto& r = c.getServerStatus->Last();
             EXPECT_EQ(r.eventStatus, CallStatus::OK);
             EXPECT_EQ(r.milliseconds, 0);
             EXPECT_EQ(r.dateTime, *Data::DateTime::FromUnixMilliseconds(0));
             EXPECT_TRUE(r.dateTime.year == 1970 || r.dateTime.year == 1969);
         }},
        {"counter ERROR carries no key", "Metric", [] { RestAPI::metricService->GetCounter("k", ""); },
         R"({"bodies":[{"data":[{"status":"ERROR","key":"k","count":5}]}]})",
         [](PortalClient& c) {
             const auto& r = c.getCounter->Last();
             EXPECT_EQ(r.eventStatus, CallStatus::ERROR);
             EXPECT_EQ(r.key, "");
             EXPECT_EQ(r.count, 0);
         }},
        {"credit of a saved rank", "Ranking", [] { RestAPI::rankingService->SaveRank(1, 2, ""); },
         R"({"bodies":[{"data":[{"status":"saved","credit":-3}]}]})",
         [](PortalClient& c) {
             EXPECT_EQ(c.saveRank->Last().eventStatus, CallStatus::OK);
             EXPECT_EQ(c.saveRank->Last().credit, -3);
         }},
        {"slot list", "AppState", [] { RestAPI::appStateService->GetAppStates(""); },
         R"({"bodies":[{"data":[{"status":"OK","slots":[{"slotNumber":2,"metadata":"b"},{"slotNumber":0,"metadata":"a"}]}]}]})",
         [](PortalClient& c) {
             EXPECT_EQ(c.getAppStates->Last().slots, (std::vector<Data::SlotMetadata>{{2, "b"}, {0, "a"}}));
         }},
    };
    for (const ReplyCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        stub.Reply("POST", Path(c.service), 200, c.reply);
        const std::size_t before = client.TotalHeard();
        c.call();
        ASSERT_TRUE(client.StepUntil([&] { return client.TotalHeard() > before; }));
        client.engine_.StepFrames(3);
        EXPECT_EQ(client.TotalHeard(), before + 1);
        c.check(client);
    }
}

TEST(PortalStubs, TheIncrementsCodeTextIsLoggedWhateverTheStatus)
{
    LoopbackHttpServer stub;
    PortalClient client("127.0.0.1:" + std::to_string(stub.Port()));
    stub.Reply("POST", Path("Metric"), 200, R"({"bodies":[{"data":[{"status":"ERROR","code":"bad signature"}]}]})");
    // Capturing has to start before the call, because the text is logged while the reply is
    // handled.
    engine::LogCapture capture;
    RestAPI::metricService->IncrementCounter("wins", 1, "");
    const auto r = client.Await(client.incrementCounter);
    EXPECT_EQ(r.eventStatus, CallStatus::ERROR);
    // This code is the HTTP status. The reply's own "code" text is a different thing and appears
    // only in the log line checked below.
    EXPECT_EQ(r.code, 200);
    EXPECT_EQ(capture.Texts(engine::LogLevel::Info), (std::vector<std::string>{"bad signature"}));
}

TEST(PortalStubs, WithNetworkServicesDisabledACallLogsItsMessageSendsAndAnnouncesNothing)
{
    LoopbackHttpServer stub;
    PortalClient client("127.0.0.1:" + std::to_string(stub.Port()));
    // Switched off after the client exists, so the calls themselves must notice it.
    Zelvor::QuiboSwitches::NetworkServices = Zelvor::NetworkServicesStatus::DISABLED;
    engine::LogCapture capture;
    for (const NamedCall& call : EveryCall())
        call.call();
    // Gives a request or announcement that slipped through time to appear before both are checked
    // to be absent.
    client.engine_.StepFrames(30);
    EXPECT_EQ(client.TotalHeard(), 0u);
    EXPECT_TRUE(stub.Requests().empty());
    // The list fixes the order of EveryCall() as well as the texts. The four token calls use one
    // wording and the other ten another.
    EXPECT_EQ(capture.Texts(engine::LogLevel::Error), (std::vector<std::string>{
                                                          "CreateToken error, Server communication is disabled!",
                                                          "GetStatus error, Server communication is disabled!",
                                                          "KillToken error, Server communication is disabled!",
                                                          "Login error, Server communication is disabled!",
                                                          "GetAppStates error, network services disabled!",
                                                          "SaveAppState error, network services disabled!",
                                                          "LoadAppState error, network services disabled!",
                                                          "RemoveAppState error, network services disabled!",
                                                          "GetAppConfig error, network services disabled!",
                                                          "GetServerStatus error, network services disabled!",
                                                          "GetRanking error, network services disabled!",
                                                          "SaveRank error, network services disabled!",
                                                          "GetCounter error, network services disabled!",
                                                          "IncrementCounter error, network services disabled!",
                                                      }));
    EXPECT_TRUE(capture.Texts(engine::LogLevel::Warning).empty());
    EXPECT_TRUE(capture.Texts(engine::LogLevel::Info).empty());
}

} // namespace
