#include "tests/server/portal_fixture.hpp"
#include "tests/server/raw_http.hpp"

#include <chrono>
#include <signal.h>
#include <thread>

namespace portal_test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The default drain time, 30 s, is far above the slowest request here.
using DrainTest = PortalServerTest;

std::string Post(const std::string& service, const std::string& body)
{
    return "POST /rest/" + service + "/amfJson HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n" +
           "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

bool Refused(int port)
{
    try
    {
        RawConnection probe(port);
        return !probe.Send(StatusRequest()) || probe.ClosedByServer(500ms);
    }
    catch (const std::exception&)
    {
        return true;
    }
}

TEST_P(DrainTest, RequestsInFlightOnSigtermTakingLongerThanFiveSecondsAreAllAnsweredThenTheServerExits)
{
    const std::string token = LoggedInToken();
    struct InFlight
    {
        std::string request;
        int status;
        RawConnection connection;
    };
    std::vector<InFlight> inFlight;
    for (int slot = 0; slot < kMaxSlots; ++slot)
    {
        const std::string save =
            ClientEnvelope("saveAppState", R"({"token":")" + token + R"(","slotNumber":)" + std::to_string(slot) +
                                               R"(,"metaData":"drained","data":[{"name":"s","state":"slot )" +
                                               std::to_string(slot) + R"("}]})");
        inFlight.push_back({Post("AppState", save), 200, RawConnection(server_->Port())});
    }
    inFlight.push_back({StatusRequest(), 200, RawConnection(server_->Port())});
    // A health check that arrives while the instance drains tells the balancer to go elsewhere.
    inFlight.push_back({"GET /rest/health HTTP/1.1\r\nHost: a\r\n\r\n", 503, RawConnection(server_->Port())});
    // An idle kept-alive connection is not closed under a balancer that may be sending on it.
    RawConnection idle(server_->Port());

    // Every request is under way: its first half is sent, the rest comes in pieces over six seconds.
    for (InFlight& request : inFlight)
        ASSERT_TRUE(request.connection.Send(request.request.substr(0, request.request.size() / 2)));
    std::this_thread::sleep_for(300ms);
    const Clock::time_point signalled = Clock::now();
    server_->Signal(SIGTERM);

    bool refused = false;
    for (int attempt = 0; attempt < 20 && !refused; ++attempt)
        refused = Refused(server_->Port());
    EXPECT_TRUE(refused) << "the server still accepts connections after SIGTERM";
    // Draining now: a request on the connection that was idle is answered, and the connection closed.
    ASSERT_TRUE(idle.Send(StatusRequest()));
    const std::string idleAnswer = idle.ReadAnswers(1, 3s);
    EXPECT_EQ(AnswerStatuses(idleAnswer), std::vector<int>{200}) << "the idle connection was dropped: " << idleAnswer;
    EXPECT_NE(idleAnswer.find("Connection: close"), std::string::npos) << idleAnswer;

    constexpr int kPieces = 6;
    for (int piece = 1; piece <= kPieces; ++piece)
    {
        std::this_thread::sleep_for(1s);
        for (InFlight& request : inFlight)
        {
            const std::size_t half = request.request.size() / 2;
            const std::size_t rest = request.request.size() - half;
            const std::size_t from = half + rest * (piece - 1) / kPieces;
            const std::size_t to = half + rest * piece / kPieces;
            ASSERT_TRUE(request.connection.Send(request.request.substr(from, to - from)))
                << "the server closed a connection whose request was under way";
        }
    }
    for (InFlight& request : inFlight)
    {
        const std::string answer = request.connection.ReadAnswers(1, 5s);
        EXPECT_EQ(AnswerStatuses(answer), std::vector<int>{request.status}) << request.request << "\n" << answer;
        EXPECT_NE(answer.find("Connection: close"), std::string::npos) << answer;
    }
    EXPECT_EQ(server_->WaitForExit(15s), 0);
    const double seconds = std::chrono::duration<double>(Clock::now() - signalled).count();
    EXPECT_GT(seconds, 5.5);
    EXPECT_LT(seconds, 20.0) << "the drain took far longer than its requests";

    // The drained saves are stored.
    StartServer(ExtraServerArguments());
    const std::string reader = LoggedInToken();
    for (int slot = 0; slot < kMaxSlots; ++slot)
    {
        const nlohmann::json loaded =
            client_->Call("AppState", "loadAppState", {{"token", reader}, {"slotNumber", slot}, {"resourceName", "s"}})
                .data;
        EXPECT_EQ(loaded["status"], "OK") << slot;
        EXPECT_EQ(DecodeBase64(loaded.value("state", "")), "slot " + std::to_string(slot));
    }
}

TEST_P(DrainTest, TheHealthCheckAnswersGetWhileTheDatabaseAnswers)
{
    struct HealthCase
    {
        const char* request;
        int status;
        const char* bodyPart;
    };
    const std::vector<HealthCase> cases = {
        {"GET /rest/health HTTP/1.1\r\nHost: a\r\n\r\n", 200, R"({"status":"ok"})"},
        {"GET /rest/health?probe=1 HTTP/1.1\r\nHost: a\r\n\r\n", 200, R"({"status":"ok"})"},
        {"POST /rest/health HTTP/1.1\r\nHost: a\r\nContent-Length: 0\r\n\r\n", 405, "only GET"},
    };
    for (const HealthCase& c : cases)
    {
        RawConnection connection(server_->Port());
        ASSERT_TRUE(connection.Send(c.request));
        const std::string answer = connection.ReadAnswers(1, 5s);
        EXPECT_EQ(AnswerStatuses(answer), std::vector<int>{c.status}) << c.request << answer;
        EXPECT_NE(answer.find(c.bodyPart), std::string::npos) << answer;
    }
}

PORTAL_INSTANTIATE(DrainTest);

} // namespace
} // namespace portal_test
