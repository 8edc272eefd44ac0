#include "tests/server/portal_fixture.hpp"

#include <atomic>
#include <thread>

namespace portal_test {
namespace {

constexpr int kHashSlots = 4;

// Logins from many threads at once, with no per-address limit, on more workers than hash slots.
class HashMemoryTest : public PortalServerTest
{
  protected:
    // Built before the fixture starts the server.
    SmallSanitizerQuarantine quarantine_;

    std::vector<std::string> ExtraServerArguments() const override
    {
        return {"--db-pool", "4", "--threads", "32", "--hash-slots", std::to_string(kHashSlots), "--login-rate", "0"};
    }
};

TEST_P(HashMemoryTest, ResidentMemoryStaysFlatOverAThousandLogins)
{
    constexpr int kLogins = 1000;
    constexpr int kClients = 16;
    ASSERT_EQ(LoggedInToken().empty(), false);
    const std::size_t before = ResidentBytes(server_->Pid());
    std::atomic<int> next{0};
    std::atomic<int> wrong{0};
    std::atomic<std::size_t> peak{before};
    std::vector<std::thread> clients;
    for (int index = 0; index < kClients; ++index)
        clients.emplace_back([&, index] {
            PortalClient client(server_->Port());
            const std::string token = client.CreateToken(kAppUuid);
            for (int login = next++; login < kLogins; login = next++)
            {
                // Right passwords and unknown nicks, so that no lock-out cuts the hashing short.
                const bool right = login % 2 == 0;
                const std::string status = right ? client.Login(token, kNick, kPassword)
                                                 : client.Login(token, "nobody-" + std::to_string(login), "guess");
                if (status != (right ? "success" : "fail")) ++wrong;
                if (index == 0 && login % 50 == 0)
                {
                    const std::size_t now = ResidentBytes(server_->Pid());
                    for (std::size_t seen = peak; now > seen && !peak.compare_exchange_weak(seen, now);)
                    {
                    }
                }
            }
        });
    for (std::thread& client : clients)
        client.join();
    EXPECT_EQ(wrong, 0);
    const std::size_t after = ResidentBytes(server_->Pid());
    // One 19 MiB block per hash slot, and room for the rest of a busy server.
    constexpr std::size_t kBound = kHashSlots * (19u << 20) + (64u << 20);
    EXPECT_LT(std::max<std::size_t>(after, peak), before + kBound)
        << "resident " << (before >> 20) << " MiB before, " << (peak >> 20) << " MiB at most during and "
        << (after >> 20) << " MiB after " << kLogins << " logins";
}

INSTANTIATE_TEST_SUITE_P(Sqlite, HashMemoryTest, ::testing::Values(Backend::Sqlite), ParamName);

} // namespace
} // namespace portal_test
