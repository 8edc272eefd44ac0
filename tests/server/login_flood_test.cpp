#include "tests/server/portal_fixture.hpp"
#include "tests/server/raw_http.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <iostream>
#include <map>
#include <mutex>
#include <thread>

namespace portal_test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

using LoginFloodTest = PortalServerTest;

std::string Post(const std::string& service, const std::string& body)
{
    return "POST /rest/" + service + "/amfJson HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n" +
           "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

/// An envelope of 16 wrong logins, as the flood sends them.
std::string WrongLogins(const std::string& token, int sender)
{
    nlohmann::json bodies = nlohmann::json::array();
    // Appended rather than added to a literal: GCC 12 warns about a memcpy it imagines in the latter.
    std::string nick = "flood-";
    nick += std::to_string(sender);
    for (int index = 0; index < 16; ++index)
    {
        std::string responseUri = "/";
        responseUri += std::to_string(index);
        std::string password = "guess-";
        password += std::to_string(index);
        bodies.push_back({{"targetURI", "login"},
                          {"responseURI", responseUri},
                          {"data", {{{"token", token}, {"login", nick}, {"password", password}}}}});
    }
    return nlohmann::json({{"version", 3}, {"headers", nlohmann::json::array()}, {"bodies", bodies}}).dump();
}

struct FloodCase
{
    const char* what;
    std::vector<std::string> arguments;
    int refusalStatus; ///< what the flood meets
};

TEST_P(LoginFloodTest, SavesFromAnotherAddressStayQuickBesideAFloodOfWrongLogins)
{
    const std::vector<std::string> common = {
        "--db-pool", "4", "--threads", "16", "--hash-slots", "2", "--max-connections-per-address", "1000"};
    const std::vector<FloodCase> cases = {
        {"the default per-address login rate", {}, 429},
        {"no per-address rate: the bounded login queue", {"--login-rate", "0", "--login-queue", "32"}, 503},
    };
    constexpr int kFlooders = 100;
    for (const FloodCase& c : cases)
    {
        std::vector<std::string> arguments = common;
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        server_.reset();
        StartServer(arguments);
        const std::string saver = LoggedInToken();
        const std::string floodToken = client_->CreateToken(kAppUuid);
        RawConnection player(server_->Port(), "127.0.0.2");
        const std::string save = Post(
            "AppState", ClientEnvelope("saveAppState",
                                       R"({"token":")" + saver +
                                           R"(","slotNumber":1,"metaData":"m","data":[{"name":"s","state":"x"}]})"));
        const auto saveFor = [&](std::chrono::milliseconds span) {
            std::vector<double> latencies;
            const Clock::time_point begin = Clock::now();
            while (Clock::now() - begin < span)
            {
                const Clock::time_point start = Clock::now();
                if (!player.Send(save)) break;
                const std::vector<int> statuses = AnswerStatuses(player.ReadAnswers(1, 10s));
                latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
                EXPECT_EQ(statuses, std::vector<int>{200}) << c.what;
                if (statuses != std::vector<int>{200}) break;
                std::this_thread::sleep_for(10ms);
            }
            std::sort(latencies.begin(), latencies.end());
            return latencies;
        };
        const auto p99 = [](const std::vector<double>& sorted) {
            return sorted.empty() ? 1e9 : sorted[(sorted.size() * 99 + 99) / 100 - 1];
        };
        // A save's own time on this machine, with no flood: a durable commit may be slow here.
        const std::vector<double> alone = saveFor(1500ms);

        std::atomic<bool> stop{false};
        std::mutex mutex;
        std::map<int, int> floodStatuses;
        std::vector<std::thread> flooders;
        for (int sender = 0; sender < kFlooders; ++sender)
            flooders.emplace_back([&, sender] {
                const std::string request = Post("Token", WrongLogins(floodToken, sender));
                std::map<int, int> seen;
                try
                {
                    RawConnection connection(server_->Port());
                    while (!stop && connection.Send(request))
                    {
                        const std::vector<int> statuses = AnswerStatuses(connection.ReadAnswers(1, 10s));
                        if (statuses.empty()) break;
                        ++seen[statuses.front()];
                    }
                }
                catch (const std::exception&)
                {
                }
                std::lock_guard lock(mutex);
                for (const auto& [status, count] : seen)
                    floodStatuses[status] += count;
            });
        std::this_thread::sleep_for(500ms);

        // The player at another address saves all the while.
        const std::vector<double> latencies = saveFor(4000ms);
        stop = true;
        for (std::thread& flooder : flooders)
            flooder.join();

        // Held up by the hashing, every save took seconds. On a quiet machine the p99 stays under
        // 100 ms; a loaded one (a lone durable save already slow, SQLite's one writer letting the
        // flood's commits go in turn with the save) gets a wide margin, so that one stray sample
        // cannot fail the run.
        ASSERT_FALSE(latencies.empty());
        const double median = latencies[latencies.size() / 2];
        const double aloneMedian = alone.empty() ? 0 : alone[alone.size() / 2];
        std::cout << c.what << ": " << latencies.size() << " saves beside the flood, median " << median << " ms, p99 "
                  << p99(latencies) << " ms; alone median " << aloneMedian << " ms, p99 " << p99(alone) << " ms\n";
        EXPECT_LT(median, std::max(100.0, 2 * aloneMedian + 50)) << c.what;
        EXPECT_LT(p99(latencies), std::max(500.0, 4 * p99(alone) + 100)) << c.what;
        EXPECT_GT(floodStatuses[c.refusalStatus], 0) << c.what << ": the flood was never refused";
        EXPECT_GT(floodStatuses[200], 0) << c.what << ": no login of the flood was carried out at all";
    }
}

PORTAL_INSTANTIATE(LoginFloodTest);

} // namespace
} // namespace portal_test
