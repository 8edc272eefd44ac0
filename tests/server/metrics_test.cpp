#include "tests/server/portal_fixture.hpp"
#include "tests/server/raw_http.hpp"

#include <chrono>
#include <regex>
#include <thread>

namespace portal_test {
namespace {

using namespace std::chrono_literals;

class MetricsTest : public PortalServerTest
{
  protected:
    std::vector<std::string> ExtraServerArguments() const override
    {
        return {"--db-pool", "4", "--threads", "16", "--metrics-listen", "127.0.0.1:0"};
    }

    int MetricsPort() const
    {
        std::smatch found;
        const std::string log = server_->Log();
        if (!std::regex_search(log, found, std::regex("metrics on http://127\\.0\\.0\\.1:([0-9]+)/metrics"))) return 0;
        return std::stoi(found[1]);
    }

    std::string Get(int port, const std::string& target)
    {
        RawConnection connection(port);
        connection.Send("GET " + target + " HTTP/1.1\r\nHost: a\r\n\r\n");
        return connection.ReadUntilClosed(5s);
    }
};

/// The value of one sample line ("name{labels} value"), or -1 when it is missing.
double Sample(const std::string& text, const std::string& series)
{
    const std::size_t at = text.find("\n" + series + " ");
    if (at == std::string::npos) return -1;
    return std::stod(text.substr(at + series.size() + 2));
}

TEST_P(MetricsTest, TheMetricsAddressReportsCallsRefusalsPoolHashWaitsLockoutsAndConnections)
{
    const int port = MetricsPort();
    ASSERT_GT(port, 0) << server_->Log();
    const std::string token = LoggedInToken();
    ASSERT_EQ(client_
                  ->Call("AppState", "saveAppState",
                         {{"token", token}, {"slotNumber", 0}, {"metaData", "m"}, {"data", nlohmann::json::array()}})
                  .data["status"],
              "OK");
    for (int attempt = 0; attempt < 10; ++attempt)
        client_->Login(token, kNick, "guess");
    client_->Login(token, kNick, kPassword); // meets the lock
    RawConnection bad(server_->Port());
    bad.Send("HELLO THERE\r\n\r\n");
    bad.ReadUntilClosed(3s);
    RawConnection idle(server_->Port());
    std::this_thread::sleep_for(100ms);

    const std::string answer = Get(port, "/metrics");
    ASSERT_EQ(AnswerStatuses(answer), std::vector<int>{200}) << answer;
    EXPECT_NE(answer.find("Content-Type: text/plain; version=0.0.4"), std::string::npos);
    const std::string text = answer.substr(answer.find("\r\n\r\n") + 3);
    struct Expected
    {
        std::string series;
        double atLeast;
        double atMost;
    };
    const std::vector<Expected> expected = {
        {R"(portal_calls_total{call="AppState.saveAppState"})", 1, 1},
        {R"(portal_calls_total{call="Token.login"})", 12, 12},
        {R"(portal_call_seconds_count{call="AppState.saveAppState"})", 1, 1},
        {R"(portal_call_seconds_bucket{call="AppState.saveAppState",le="+Inf"})", 1, 1},
        {R"(portal_calls_total{call="Ranking.getRanking"})", 0, 0},
        {R"(portal_refusals_total{reason="the request is not valid HTTP"})", 1, 1},
        {R"(portal_http_responses_total{status="400"})", 1, 1},
        {"portal_hash_slot_wait_seconds_count", 12, 13},
        {"portal_lockouts_total", 1, 1},
        {"portal_locked_login_attempts_total", 1, 1},
        {"portal_open_connections", 2, 3}, // the client's and the idle one (and perhaps the bad one, closing)
        {R"(portal_db_pool_connections{state="open"})", 1, 64},
        {"portal_db_pool_waiting", 0, 0},
        {"portal_logins_queued", 0, 0},
        {"portal_draining", 0, 0},
    };
    for (const Expected& e : expected)
    {
        const double value = Sample(text, e.series);
        EXPECT_GE(value, e.atLeast) << e.series << "\n" << text;
        EXPECT_LE(value, e.atMost) << e.series;
    }
    // Only there: the service's own address has no /metrics, and the metrics address nothing else.
    EXPECT_EQ(AnswerStatuses(Get(server_->Port(), "/metrics")), std::vector<int>{404});
    EXPECT_EQ(AnswerStatuses(Get(port, "/rest/health")), std::vector<int>{404});
}

PORTAL_INSTANTIATE(MetricsTest);

} // namespace
} // namespace portal_test
