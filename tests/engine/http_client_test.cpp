#include "engine/log/log.hpp"
#include "engine/net/http_client.hpp"
#include "tests/support/loopback_http_server.hpp"
#include "tests/support/temp_dir.hpp"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Polls like the frame loop would, with a short pause standing in for the rest of a frame.
void PollUntilDone(engine::HttpClient& client, const engine::HttpRequest& request,
                   std::chrono::seconds limit = std::chrono::seconds(20))
{
    // The limit keeps a stuck transfer from hanging the run. Passing it is not reported here, so
    // callers have to check the request's state afterwards.
    auto deadline = Clock::now() + limit;
    while (!request.IsDone() && Clock::now() < deadline)
    {
        client.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Just the exact text "true" counts; "1" or an unset variable gives false. The null test comes
// first because a string_view must not be built from a null pointer.
bool InCi()
{
    const char* ci = std::getenv("CI");
    return ci != nullptr && std::string_view(ci) == "true";
}

// The same text that json_record_test.cpp expects when it writes an Envelope, so a change to the
// format has to be made in both places.
constexpr const char* envelope =
    R"({"version":3,"headers":[],"bodies":[{"targetURI":"getServerStatus","responseURI":"/1","data":[{"token":""}]}]})";

TEST(HttpClient, PostsTheRawBodyWithOneHeaderAndDeliversTheReplyInsidePoll)
{
    test_support::LoopbackHttpServer server;
    server.Reply("POST", "/rest/ServerStatus/amfJson", 200, R"({"bodies":[{"data":[{"status":"OK","now":5}]}]})");
    engine::HttpClient client;
    // Callbacks are tied to the lifetime of the owner passed to Post, so it has to live until
    // polling is over.
    const engine::Object owner;
    int calls = 0;
    bool calledInsidePoll = false;
    // Raised just around the Poll call below. The callback copies it, so a callback run from Post
    // or between polls would leave calledInsidePoll false. This is why the test has its own loop
    // instead of using PollUntilDone.
    bool polling = false;
    auto request = client.Post(server.Url("/rest/ServerStatus/amfJson"), envelope, "Content-Type", "application/json",
                               owner, [&](const engine::HttpRequest& done) {
                                   ++calls;
                                   calledInsidePoll = polling;
                                   EXPECT_TRUE(done.IsDone());
                               });
    EXPECT_FALSE(request->IsDone());
    auto deadline = Clock::now() + std::chrono::seconds(20);
    while (calls == 0 && Clock::now() < deadline)
    {
        polling = true;
        client.Poll();
        polling = false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(request->IsDone());
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(calledInsidePoll);
    EXPECT_FALSE(request->IsNetworkError());
    EXPECT_FALSE(request->IsHttpError());
    EXPECT_EQ(request->ResponseCode(), 200);
    EXPECT_EQ(request->Error(), "");
    EXPECT_EQ(request->ReplyText(), R"({"bodies":[{"data":[{"status":"OK","now":5}]}]})");
    EXPECT_EQ(client.InFlight(), 0U);

    std::vector<test_support::ReceivedRequest> received = server.Requests();
    ASSERT_EQ(received.size(), 1U);
    EXPECT_EQ(received[0].method, "POST");
    EXPECT_EQ(received[0].body, envelope);
    EXPECT_EQ(received[0].Header("Content-Type"), "application/json");
    // Expect is the HTTP/1.1 header with which a client asks for a 100 Continue before sending its
    // body; the post should go out without that extra round trip.
    EXPECT_EQ(received[0].Header("Expect"), "");

    // A further Poll after completion must not deliver the callback a second time.
    client.Poll();
    EXPECT_EQ(calls, 1);
}

// No reply is registered for "/missing", so its 404 is the server's own answer, while 418 is a
// registered one. In both cases the exchange itself worked, which is why the network error flag
// stays clear.
TEST(HttpClient, AnHttpErrorStatusSetsTheHttpErrorFlagAndCode)
{
    test_support::LoopbackHttpServer server;
    server.Reply("POST", "/teapot", 418, "short and stout", "text/plain");
    engine::HttpClient client;
    struct Case
    {
        std::string path;
        long code;
    };
    for (const Case& c : {Case{"/missing", 404}, Case{"/teapot", 418}})
    {
        auto request = client.Post(server.Url(c.path), "{}", "Content-Type", "application/json");
        PollUntilDone(client, *request);
        ASSERT_TRUE(request->IsDone()) << c.path;
        EXPECT_TRUE(request->IsHttpError()) << c.path;
        EXPECT_FALSE(request->IsNetworkError()) << c.path;
        EXPECT_EQ(request->ResponseCode(), c.code);
        // Compares just the start of the status line, such as "HTTP/1.1 404", and leaves the
        // reason phrase after it open.
        EXPECT_TRUE(request->Error().starts_with("HTTP/1.1 " + std::to_string(c.code))) << request->Error();
    }
}

// Nothing listens on the chosen port, so no status line ever arrives and the response code stays
// 0.
TEST(HttpClient, ARefusedConnectionIsANetworkError)
{
    engine::HttpClient client;
    auto request = client.Post("http://127.0.0.1:" + std::to_string(test_support::LoopbackHttpServer::UnusedPort()) +
                                   "/rest/Token/amfJson",
                               "{}", "Content-Type", "application/json");
    PollUntilDone(client, *request);
    ASSERT_TRUE(request->IsDone());
    EXPECT_TRUE(request->IsNetworkError());
    EXPECT_FALSE(request->IsHttpError());
    EXPECT_EQ(request->ResponseCode(), 0);
    EXPECT_FALSE(request->Error().empty());
}

TEST(HttpClient, PostAndPollReturnAtOnceWhileTheServerIsSlow)
{
    // The handler holds its answer until the test has polled a while, so a Poll that waited for
    // the reply would hang here until the handler gives up.
    std::promise<void> release;
    // The handler is stored as a copyable function object and a plain future can only be moved, so
    // the lambda captures a shared_future.
    std::shared_future<void> released = release.get_future().share();
    test_support::LoopbackHttpServer server;
    server.Handle("POST", "/slow", [released](const httplib::Request&, httplib::Response& response) {
        // The bound lets the handler finish even if an ASSERT leaves the test before release is
        // set.
        released.wait_for(std::chrono::seconds(10));
        response.set_content("late", "text/plain");
    });
    engine::HttpClient client;
    auto started = Clock::now();
    auto request = client.Post(server.Url("/slow"), "{}", "Content-Type", "application/json");
    EXPECT_LT(Clock::now() - started, std::chrono::milliseconds(50));

    // Keeps the longest single Poll over the whole test, including the polls that send the request
    // and those that receive the reply.
    auto slowest = Clock::duration::zero();
    auto pollTimed = [&] {
        auto before = Clock::now();
        client.Poll();
        slowest = std::max(slowest, Clock::now() - before);
    };
    // Polls until the server has recorded the request, so that the 30 polls that follow really
    // happen while a reply is outstanding. This relies on the server listing a request while its
    // handler is still waiting.
    while (server.Requests().empty() && Clock::now() - started < std::chrono::seconds(10))
    {
        pollTimed();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(server.Requests().size(), 1U);
    // With pauses of 2 ms this keeps the reply back for at least 60 ms of polling, after which the
    // request must still be unfinished.
    for (int frame = 0; frame < 30; ++frame)
    {
        pollTimed();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_FALSE(request->IsDone());
    release.set_value();
    auto deadline = Clock::now() + std::chrono::seconds(20);
    while (!request->IsDone() && Clock::now() < deadline)
    {
        pollTimed();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(request->IsDone());
    EXPECT_EQ(request->ReplyText(), "late");
    // A contract check with a wide margin, not a speed target: Poll only advances and returns.
    EXPECT_LT(slowest, std::chrono::milliseconds(50));
}

TEST(HttpClient, ManyTransfersRunAtOnceAndEachCompletesOnce)
{
    test_support::LoopbackHttpServer server;
    // Handlers for different requests can run on different server threads, hence the atomic
    // counters.
    std::atomic<int> busy{0};
    std::atomic<int> mostAtOnce{0};
    server.Handle("POST", "/echo", [&](const httplib::Request& request, httplib::Response& response) {
        int now = ++busy;
        int seen = mostAtOnce.load();
        // Raises the maximum without a lock. A failed exchange reloads seen: with now 3 and seen
        // 2, another thread may store 4 first, seen becomes 4 and the loop ends without lowering
        // the value.
        while (now > seen && !mostAtOnce.compare_exchange_weak(seen, now))
        {
        }
        // Holding every request for 100 ms gives the others time to arrive, so overlapping
        // transfers are counted together.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        --busy;
        response.set_content(request.body, "text/plain");
    });
    engine::HttpClient client;
    const engine::Object owner;
    std::vector<std::shared_ptr<engine::HttpRequest>> requests;
    // One counter per request, so a callback delivered twice for one request and not at all for
    // another cannot cancel out in a total.
    std::vector<int> completions(8, 0);
    for (int i = 0; i < 8; ++i)
    {
        requests.push_back(client.Post(server.Url("/echo"), "body " + std::to_string(i), "Content-Type", "text/plain",
                                       owner, [&completions, i](const engine::HttpRequest&) { ++completions[i]; }));
    }
    // Read before the first Poll: a posted request counts as in flight right away.
    EXPECT_EQ(client.InFlight(), 8U);
    auto deadline = Clock::now() + std::chrono::seconds(20);
    while (client.InFlight() > 0 && Clock::now() < deadline)
    {
        client.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ(requests[i]->ReplyText(), "body " + std::to_string(i));
        EXPECT_EQ(completions[i], 1);
    }
    // The server saw them overlap: the client did not run them one after another.
    EXPECT_GT(mostAtOnce.load(), 1);
}

TEST(HttpClient, RefusesRequestsThatCannotBeSentSafely)
{
    engine::HttpClient client;
    const engine::Object owner;
    struct Case
    {
        std::string url;
        std::string headerName;
        std::string headerValue;
    };
    // The first two use schemes other than HTTP. In the third, the CR LF would end the header line
    // and start a second header. The last two names contain a space and a colon, neither of which
    // is allowed in an HTTP header name.
    const Case cases[] = {
        {"file:///etc/passwd", "Content-Type", "application/json"},
        {"ftp://127.0.0.1/", "Content-Type", "application/json"},
        {"http://127.0.0.1:1/", "Content-Type", "application/json\r\nX-Injected: yes"},
        {"http://127.0.0.1:1/", "Bad Name", "x"},
        {"http://127.0.0.1:1/", "Name:", "x"},
    };
    for (const Case& c : cases)
    {
        int calls = 0;
        auto request =
            client.Post(c.url, "{}", c.headerName, c.headerValue, owner, [&](const engine::HttpRequest&) { ++calls; });
        // A refused request is still returned unfinished and fails in the next Poll, so callers
        // get the refusal through the same callback as other failures and never from within Post.
        EXPECT_FALSE(request->IsDone()) << c.url;
        client.Poll();
        EXPECT_TRUE(request->IsDone()) << c.url;
        EXPECT_TRUE(request->IsNetworkError()) << c.url;
        EXPECT_FALSE(request->Error().empty());
        EXPECT_EQ(calls, 1);
    }
}

TEST(HttpClient, ShutdownAndCancelEndTransfersWithoutCallingBack)
{
    test_support::LoopbackHttpServer server;
    // The 300 ms delay keeps both transfers unfinished while one is cancelled and the other loses
    // its client.
    server.Handle("POST", "/slow", [](const httplib::Request&, httplib::Response& response) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        response.set_content("late", "text/plain");
    });
    const engine::Object owner;
    int calls = 0;
    // Declared outside the block so that the request can still be read after the client is
    // destroyed.
    std::shared_ptr<engine::HttpRequest> abandoned;
    {
        engine::HttpClient client;
        abandoned = client.Post(server.Url("/slow"), "{}", "Content-Type", "application/json", owner,
                                [&](const engine::HttpRequest&) { ++calls; });
        auto cancelled = client.Post(server.Url("/slow"), "{}", "Content-Type", "application/json", owner,
                                     [&](const engine::HttpRequest&) { ++calls; });
        client.Poll();
        // Cancel takes effect at once: the request is done with a network error without another
        // Poll, and one of the two transfers stays in flight.
        client.Cancel(cancelled);
        EXPECT_TRUE(cancelled->IsDone());
        EXPECT_TRUE(cancelled->IsNetworkError());
        EXPECT_EQ(client.InFlight(), 1U);
    }
    // The client's destructor has ended the remaining transfer by now. Neither way of ending runs
    // a callback, so calls is still 0.
    EXPECT_TRUE(abandoned->IsDone());
    EXPECT_TRUE(abandoned->IsNetworkError());
    EXPECT_EQ(calls, 0);
}

TEST(HttpClient, CompletionIsDroppedOnceItsOwnerIsGone)
{
    test_support::LoopbackHttpServer server;
    server.Reply("POST", "/ok", 200, "fine");
    engine::HttpClient client;
    struct Panel : engine::Object
    {
        int replies = 0;
    };
    auto kept = std::make_unique<Panel>();
    // Both callbacks capture a raw Panel pointer, which does not keep the panel alive; passing the
    // panel as owner is what stops the call once it has been destroyed.
    auto gone = std::make_unique<Panel>();
    int goneCalls = 0;
    auto keptRequest = client.Post(server.Url("/ok"), "{}", "Content-Type", "application/json", *kept,
                                   [panel = kept.get()](const engine::HttpRequest&) { ++panel->replies; });
    auto goneRequest = client.Post(server.Url("/ok"), "{}", "Content-Type", "application/json", *gone,
                                   [panel = gone.get(), &goneCalls](const engine::HttpRequest&) {
                                       ++goneCalls;
                                       ++panel->replies; // would touch freed memory
                                   });
    // Destroyed before the first Poll, so the reply can only be delivered after the owner is gone.
    gone.reset();
    PollUntilDone(client, *keptRequest);
    // Both requests share one client, so the polls above advanced this one too and this loop may
    // have little or nothing left to do.
    PollUntilDone(client, *goneRequest);
    EXPECT_EQ(kept->replies, 1);
    EXPECT_EQ(goneCalls, 0);
    EXPECT_EQ(goneRequest->ReplyText(), "fine") << "the request itself still completes";
}

TEST(HttpClient, VerifiesCertificatesAndTrustsAnExtraCaFile)
{
    test_support::TempDir dir;
    std::string error;
    std::optional<test_support::TlsFiles> tls =
        test_support::LoopbackHttpServer::MakeSelfSignedCertificate(dir.Path(), error);
    // Without a certificate the test cannot run. A developer machine skips it, but CI fails, so
    // the check cannot drop out there unnoticed. FAIL and GTEST_SKIP both return, so tls holds a
    // value further down.
    if (!tls)
    {
        if (InCi())
        {
            FAIL() << error;
        }
        GTEST_SKIP() << error;
    }
    test_support::LoopbackHttpServer server(*tls);
    server.Reply("POST", "/secure", 200, "trusted", "text/plain");

    // Default options know nothing of the self-signed certificate. The refusal has to name the
    // certificate, so that some other connection failure does not pass for it.
    engine::HttpClient strict;
    auto refused = strict.Post(server.Url("/secure"), "{}", "Content-Type", "application/json");
    PollUntilDone(strict, *refused);
    EXPECT_TRUE(refused->IsNetworkError());
    EXPECT_NE(refused->Error().find("certificate"), std::string::npos) << refused->Error();
    EXPECT_NE(refused->ReplyText(), "trusted");

    engine::HttpClientOptions options;
    // A self-signed certificate is its own issuer, so the server's certificate file can itself
    // serve as the extra CA.
    options.extraCaFile = tls->certificate;
    engine::HttpClient trusting(options);
    auto accepted = trusting.Post(server.Url("/secure"), "{}", "Content-Type", "application/json");
    PollUntilDone(trusting, *accepted);
    EXPECT_FALSE(accepted->IsNetworkError()) << accepted->Error();
    EXPECT_EQ(accepted->ReplyText(), "trusted");

    // The extra CA does not switch off host checks: "localhost" is not in the certificate.
    std::string byName = server.Url("/secure");
    byName.replace(byName.find("127.0.0.1"), 9, "localhost");
    auto wrongHost = trusting.Post(byName, "{}", "Content-Type", "application/json");
    PollUntilDone(trusting, *wrongHost);
    EXPECT_TRUE(wrongHost->IsNetworkError());
    EXPECT_NE(wrongHost->Error().find("certificate"), std::string::npos) << wrongHost->Error();
}

// The handler takes 1500 ms against a total limit of 200 ms, so the time-out comes well before any
// reply.
TEST(HttpClient, TimeOutsEndATransferThatTakesTooLong)
{
    test_support::LoopbackHttpServer server;
    server.Handle("POST", "/stuck", [](const httplib::Request&, httplib::Response& response) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        response.set_content("too late", "text/plain");
    });
    engine::HttpClientOptions options;
    options.totalTimeout = std::chrono::milliseconds(200);
    engine::HttpClient client(options);
    auto request = client.Post(server.Url("/stuck"), "{}", "Content-Type", "application/json");
    PollUntilDone(client, *request);
    EXPECT_TRUE(request->IsNetworkError());
    // Leaving out the first letter accepts both "Timed out" and "timed out".
    EXPECT_NE(request->Error().find("imed out"), std::string::npos) << request->Error();
}

// The server answers 200, but 100,000 bytes against a limit of 10,000 turn the transfer into a
// network error whose message states the configured limit.
TEST(HttpClient, AReplyPastTheLimitIsANetworkError)
{
    test_support::LoopbackHttpServer server;
    server.Reply("POST", "/big", 200, std::string(100'000, 'x'), "text/plain");
    engine::HttpClientOptions options;
    options.maxReplyBytes = 10'000;
    engine::HttpClient client(options);
    auto request = client.Post(server.Url("/big"), "{}", "Content-Type", "application/json");
    PollUntilDone(client, *request);
    EXPECT_TRUE(request->IsNetworkError());
    EXPECT_EQ(request->Error(), "reply larger than 10000 bytes");
}

} // namespace

TEST(HttpClient, AnErrorStatusPastTheLimitIsStillAnHttpError)
{
    // A proxy's long error page must not turn a refused request into a network fault.
    test_support::LoopbackHttpServer server;
    engine::HttpClientOptions options;
    options.maxReplyBytes = 10'000;
    engine::HttpClient client(options);
    struct Case
    {
        int status;
        std::size_t bodyBytes;
    };
    for (const Case& c : {Case{500, 100'000}, Case{404, 10'001}, Case{503, 2'000'000}})
    {
        const std::string path = "/error" + std::to_string(c.status);
        server.Reply("POST", path, c.status, std::string(c.bodyBytes, 'x'), "text/html");
        auto request = client.Post(server.Url(path), "{}", "Content-Type", "application/json");
        PollUntilDone(client, *request);
        ASSERT_TRUE(request->IsDone()) << c.status;
        EXPECT_TRUE(request->IsHttpError()) << c.status;
        EXPECT_FALSE(request->IsNetworkError()) << c.status;
        EXPECT_EQ(request->ResponseCode(), c.status);
        EXPECT_TRUE(request->Error().starts_with("HTTP/1.1 " + std::to_string(c.status))) << request->Error();
        EXPECT_TRUE(request->ReplyText().empty());
    }
}
