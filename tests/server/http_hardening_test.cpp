#include "tests/server/portal_fixture.hpp"
#include "tests/server/raw_http.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <sstream>
#include <thread>

namespace portal_test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

/// The HTTP layer does not depend on the database kind: these run on SQLite only.
#define PORTAL_INSTANTIATE_SQLITE(Suite)                                                                               \
    INSTANTIATE_TEST_SUITE_P(Sqlite, Suite, ::testing::Values(::portal_test::Backend::Sqlite), ::portal_test::ParamName)

using HttpFramingTest = PortalServerTest;

// Takes complete field lines, each with its own line end, and adds the blank line that closes the
// head. It supplies no Host or length itself, so a case can leave them out or repeat them.
std::string Head(const std::string& fields)
{
    return "POST /rest/ServerStatus/amfJson HTTP/1.1\r\n" + fields + "\r\n";
}

struct MalformedCase
{
    const char* what;
    std::string request;
};

TEST_P(HttpFramingTest, AmbiguousOrMalformedRequestsGet400AtOnceAndEndTheConnection)
{
    const std::string body = ClientEnvelope("getServerStatus", R"({"token":""})");
    const std::string length = "Content-Length: " + std::to_string(body.size()) + "\r\n";
    const std::vector<MalformedCase> cases = {
        {"two different Content-Length fields",
         Head("Host: a\r\n" + length + "Content-Length: " + std::to_string(body.size() + 1) + "\r\n") + body + "x"},
        {"two equal Content-Length fields", Head("Host: a\r\n" + length + length) + body},
        {"a list as Content-Length", Head("Host: a\r\nContent-Length: " + std::to_string(body.size()) + ", " +
                                          std::to_string(body.size()) + "\r\n") +
                                         body},
        {"a signed Content-Length", Head("Host: a\r\nContent-Length: +" + std::to_string(body.size()) + "\r\n") + body},
        {"a space before the colon", Head("Host: a\r\nTransfer-Encoding : chunked\r\n" + length) + body},
        {"xchunked beside a Content-Length", Head("Host: a\r\nTransfer-Encoding: xchunked\r\n" + length) + body},
        {"Content-Length then chunked", Head("Host: a\r\n" + length + "Transfer-Encoding: chunked\r\n") + body},
        {"an unknown transfer coding", Head("Host: a\r\nTransfer-Encoding: gzip, chunked\r\n") + "0\r\n\r\n"},
        {"a folded header line", Head("Host: a\r\nX-Note: one\r\n two\r\n" + length) + body},
        {"a folded header line with a tab", Head("Host: a\r\n" + length + "X-Note: one\r\n\ttwo\r\n") + body},
        {"a header line without a colon", Head("Host: a\r\nthis line has no colon\r\n" + length) + body},
        {"no Host on HTTP/1.1", Head(length) + body},
        {"two Host fields", Head("Host: a\r\nHost: b\r\n" + length) + body},
        {"a request line that is not HTTP", "HELLO THERE\r\n\r\n"},
        {"a bad chunk size", Head("Host: a\r\nTransfer-Encoding: chunked\r\n") + "zz\r\n{}\r\n0\r\n\r\n"},
    };
    for (const MalformedCase& c : cases)
    {
        RawConnection connection(server_->Port());
        ASSERT_TRUE(connection.Send(c.request)) << c.what;
        const Clock::time_point start = Clock::now();
        const std::string answer = connection.ReadUntilClosed(3s);
        EXPECT_LT(Clock::now() - start, 2s) << c.what << ": the connection was not closed at once";
        EXPECT_EQ(AnswerStatuses(answer), std::vector<int>{400}) << c.what << ":\n" << answer;
        EXPECT_NE(answer.find("\"error\""), std::string::npos) << c.what;
    }
    // A proper chunked request is still read.
    RawConnection chunked(server_->Port());
    std::ostringstream size;
    size << std::hex << body.size();
    chunked.Send(Head("Host: a\r\nTransfer-Encoding: chunked\r\n") + size.str() + "\r\n" + body + "\r\n0\r\n\r\n");
    EXPECT_EQ(AnswerStatuses(chunked.ReadAnswers(1, 3s)), std::vector<int>{200});
}

// Three requests go out in one piece before any answer is read; the response URIs show which
// answer belongs to which request.
TEST_P(HttpFramingTest, PipelinedRequestsAreAllAnsweredInOrder)
{
    RawConnection connection(server_->Port());
    ASSERT_TRUE(connection.Send(StatusRequest("/first") + StatusRequest("/second") + StatusRequest("/third")));
    const std::string answers = connection.ReadAnswers(3, 5s);
    EXPECT_EQ(AnswerStatuses(answers), (std::vector<int>{200, 200, 200})) << answers;
    const std::size_t first = answers.find("/first/onResult");
    const std::size_t second = answers.find("/second/onResult");
    const std::size_t third = answers.find("/third/onResult");
    // Checking the third position is enough. npos is the largest value, so a missing first or
    // second answer fails one of the comparisons below.
    ASSERT_NE(third, std::string::npos) << answers;
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);
}

// Announces 2000000 bytes but sends only the beginning of the body. A server that waited for the
// rest would miss the time limit.
TEST_P(HttpFramingTest, AContentLengthOverTheLimitIs413AtOnceWithoutWaitingForTheBody)
{
    RawConnection connection(server_->Port());
    ASSERT_TRUE(connection.Send(Head("Host: a\r\nContent-Length: 2000000\r\n") + R"({"version":3)"));
    const Clock::time_point start = Clock::now();
    const std::string answer = connection.ReadAnswers(1, 5s);
    EXPECT_LT(Clock::now() - start, 1s);
    EXPECT_EQ(AnswerStatuses(answer), std::vector<int>{413}) << answer;
}

// The service URL repeats the Host field if it is a valid name or address with an optional port.
// Otherwise the request is still answered, with the address the server listens on.
TEST_P(HttpFramingTest, OnlyAValidHostNameOrAddressGoesIntoTheServiceUrl)
{
    const std::string token = client_->CreateToken(kAppUuid);
    const std::string listen = "http://127.0.0.1:" + std::to_string(server_->Port()) + "/rest";
    // Returns the URL from the answer. On failure it returns a text in parentheses, which equals
    // no expected URL and shows the answer in the message.
    const auto serviceUrl = [&](const std::string& host) {
        const std::string body = ClientEnvelope("getAppConfig", R"({"token":")" + token + "\"}");
        RawConnection connection(server_->Port());
        connection.Send("POST /rest/AppConfig/amfJson HTTP/1.1\r\nHost: " + host +
                        "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
        const std::string answer = connection.ReadAnswers(1, 5s);
        const std::size_t start = answer.find("\r\n\r\n");
        if (start == std::string::npos) return "(no answer: " + answer + ")";
        // The JSON begins after the four characters of the blank line.
        const nlohmann::json reply = nlohmann::json::parse(answer.substr(start + 4), nullptr, false);
        if (!reply.is_object()) return "(not JSON: " + answer + ")";
        return reply["bodies"][0]["data"][0]["integrativeContainer"]["urnServiceUrl"].get<std::string>();
    };
    for (const std::string host :
         {"portal.example", "portal.example:8443", "localhost", "127.0.0.1:9", "[::1]:8080", "[2001:db8::1]"})
        EXPECT_EQ(serviceUrl(host), "http://" + host + "/rest") << host;
    // Among these are a port above 65535, an empty port, an empty label, a leading hyphen, an
    // unclosed bracket and a name of 300 characters, where DNS allows 253. The empty Host is
    // accepted here, whereas a request without the field gets 400 in the framing test.
    for (const std::string& host :
         std::vector<std::string>{"\"><script>alert(1)</script>", "evil.example/\"x", "a b", "", "portal.example:99999",
                                  "portal.example:", "a..b", "-a.example", "[::1", "[zz::1]:80", "x:y:z",
                                  "user@portal.example", std::string(300, 'a')})
        EXPECT_EQ(serviceUrl(host), listen) << host;
}

PORTAL_INSTANTIATE_SQLITE(HttpFramingTest);

// Runs the server with few threads, a short limit for a request and a long one for idle
// connections.
class SlowClientTest : public PortalServerTest
{
  protected:
    // The 8 threads are far fewer than the 600 connections of the test, while the limit of 2000
    // per address keeps the connection cap out of play. A request may take 4 s, and an idle
    // connection may stay for 30 s, longer than the test's planned waits.
    std::vector<std::string> ExtraServerArguments() const override
    {
        return {"--db-pool",
                "4",
                "--threads",
                "8",
                "--max-connections-per-address",
                "2000",
                "--request-seconds",
                "4",
                "--keep-alive-seconds",
                "30"};
    }
};

// Opens 300 silent and 300 slow connections, measures requests from a second address meanwhile,
// and then checks that the slow ones are closed and an idle one still works.
TEST_P(SlowClientTest, HundredsOfSlowAndIdleConnectionsFromOneAddressDoNotDelayOthers)
{
    constexpr int kSlow = 300;
    constexpr int kIdle = 300;
    std::vector<RawConnection> idle;
    for (int index = 0; index < kIdle; ++index)
        idle.emplace_back(server_->Port());
    std::vector<RawConnection> slow;
    for (int index = 0; index < kSlow; ++index)
    {
        slow.emplace_back(server_->Port());
        // The blank line is left out, so the server has to keep waiting for the end of the head.
        slow.back().Send("POST /rest/ServerStatus/amfJson HTTP/1.1\r\nHost: a\r\n");
    }
    // Each slow client sends one more header line every 300 ms: every read is quick, the request
    // never ends.
    const Clock::time_point started = Clock::now();
    std::atomic<bool> stop{false};
    std::thread dribbler([&] {
        while (!stop)
        {
            for (RawConnection& connection : slow)
                connection.Send("X-Slow: 1\r\n");
            std::this_thread::sleep_for(300ms);
        }
    });

    std::vector<double> latenciesMs;
    // Measuring stops well before the 4 s limit, so the slow connections are still open all the
    // while.
    while (Clock::now() - started < 1500ms)
    {
        // A new connection each time, so that accepting it is tested along with answering.
        RawConnection other(server_->Port(), "127.0.0.2");
        const Clock::time_point sent = Clock::now();
        other.Send(StatusRequest());
        const std::string answer = other.ReadAnswers(1, 5s);
        latenciesMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
        EXPECT_EQ(AnswerStatuses(answer), std::vector<int>{200}) << answer;
    }
    ASSERT_FALSE(latenciesMs.empty());
    // Well under the slow clients' 4 s deadline, with room for a test machine busy with other tests.
    EXPECT_LT(*std::max_element(latenciesMs.begin(), latenciesMs.end()), 2500.0)
        << latenciesMs.size() << " requests from another address";

    // The deadline covers the whole request, however often bytes arrive.
    std::this_thread::sleep_until(started + 4500ms);
    stop = true;
    // The thread must have ended before the loop below reads from the same connections.
    dribbler.join();
    int closed = 0;
    for (RawConnection& connection : slow)
        closed += connection.ClosedByServer(1s) ? 1 : 0;
    EXPECT_EQ(closed, kSlow);
    // Idle connections cost no thread and stay usable within the keep-alive time.
    ASSERT_TRUE(idle.front().Send(StatusRequest()));
    EXPECT_EQ(AnswerStatuses(idle.front().ReadAnswers(1, 5s)), std::vector<int>{200});
}

PORTAL_INSTANTIATE_SQLITE(SlowClientTest);

// Sets caps low enough to be reached with a handful of connections.
class ConnectionCapTest : public PortalServerTest
{
  protected:
    std::vector<std::string> ExtraServerArguments() const override
    {
        // The long keep-alive time keeps held connections from being closed by themselves and
        // freeing places.
        return {"--max-connections-per-address", "8", "--max-connections", "20", "--keep-alive-seconds", "30"};
    }
};

// Fills the cap for one address, then the cap for all together, and finally frees one place.
TEST_P(ConnectionCapTest, ConnectionsBeyondTheCapsAreRefusedWith503AndOthersStillServed)
{
    // Sends nothing, because the 503 is expected on connecting and not as the answer to a request.
    const auto refusal = [&](const std::string& source) {
        RawConnection extra(server_->Port(), source);
        return extra.ReadUntilClosed(3s);
    };
    // The connection ends with the lambda, so it takes up a place for a short time only.
    const auto answered = [&](const std::string& source) {
        RawConnection connection(server_->Port(), source);
        connection.Send(StatusRequest());
        return AnswerStatuses(connection.ReadAnswers(1, 3s)) == std::vector<int>{200};
    };

    // Held connections that have had an answer, so the server surely counts them.
    std::vector<RawConnection> held;
    const auto hold = [&](const std::string& source) {
        held.emplace_back(server_->Port(), source);
        held.back().Send(StatusRequest());
        ASSERT_EQ(AnswerStatuses(held.back().ReadAnswers(1, 5s)), std::vector<int>{200}) << source;
    };
    for (int index = 0; index < 8; ++index)
        hold("127.0.0.1");
    const std::string perAddress = refusal("127.0.0.1");
    EXPECT_EQ(AnswerStatuses(perAddress), std::vector<int>{503}) << perAddress;
    EXPECT_NE(perAddress.find("too many connections from this address"), std::string::npos);
    EXPECT_TRUE(answered("127.0.0.2"));

    for (int index = 0; index < 8; ++index)
        hold("127.0.0.3");
    for (int index = 0; index < 4; ++index)
        hold("127.0.0.4");
    const std::string total = refusal("127.0.0.5");
    EXPECT_EQ(AnswerStatuses(total), std::vector<int>{503}) << total;
    EXPECT_NE(total.find("too many connections"), std::string::npos);

    // A place freed is taken again, once the server has seen the close.
    held.erase(held.begin());
    bool served = false;
    // The server notices the close in its own time, so the attempt is repeated for up to 5 s.
    for (const Clock::time_point until = Clock::now() + 5s; !served && Clock::now() < until;)
    {
        served = answered("127.0.0.5");
        if (!served) std::this_thread::sleep_for(50ms);
    }
    EXPECT_TRUE(served);
}

PORTAL_INSTANTIATE_SQLITE(ConnectionCapTest);

} // namespace
} // namespace portal_test
