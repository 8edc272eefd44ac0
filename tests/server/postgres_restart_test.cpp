/*
 * Restarts PostgreSQL while the server holds open connections and checks that saves and counter
 * increments go on working with the same token. Work done before the restart fills the connection
 * pool and sets the counter to one; the calls after it must succeed at the first try as the client
 * sees it, and the final reads show what was really stored.
 */
#include "tests/server/portal_fixture.hpp"

#include <cstdlib>

namespace portal_test {
namespace {

/// Restarts the local PostgreSQL cluster under a running server: built as its own test program,
/// run alone, since every other PostgreSQL test would see the restart too.
class PostgresRestartTest : public PortalServerTest
{
};

bool ClusterCanBeRestarted()
{
    // The shell status is 0 only if the control tool exists and a version 15 cluster named main is
    // listed; otherwise the test is skipped.
    return std::system(
               "command -v pg_ctlcluster > /dev/null 2>&1 && pg_lsclusters -h 2>/dev/null | grep -q '^15 *main'") == 0;
}

TEST_P(PostgresRestartTest, SavesAndIncrementsCarryOnAfterADatabaseRestartAndCountOnce)
{
    if (!ClusterCanBeRestarted()) GTEST_SKIP() << "no local PostgreSQL 15 cluster to restart";
    const std::string token = LoggedInToken();
    const std::int32_t ticket =
        client_->Call("AppConfig", "getAppConfig", {{"token", token}}).data["flashvars"]["sessionTicket"];
    const auto save = [&](const std::string& text) {
        return client_->Call("AppState", "saveAppState",
                             {{"token", token},
                              {"slotNumber", 0},
                              {"metaData", "m"},
                              {"data", {{{"name", "progress"}, {"state", text}}}}});
    };
    const auto increment = [&] {
        // The sum is unsigned so that it wraps instead of overflowing. With ticket 5, 1234567 ^ 5
        // is 1234562, and the signature is 1234563. The ticket was read before the restart and is
        // used again after it.
        const auto signature = static_cast<std::int32_t>(
            (static_cast<std::uint32_t>(kSigningValue) ^ static_cast<std::uint32_t>(ticket)) + 1u);
        return client_->Call("Metric", "incrementCounter",
                             {{"token", token}, {"key", "wins"}, {"increment", 1}, {"signature", signature}});
    };
    // Several connections in the pool, all of which the restart ends.
    for (int index = 0; index < 4; ++index)
        ASSERT_EQ(save("before " + std::to_string(index)).data["status"], "OK");
    ASSERT_EQ(increment().data["status"], "OK");

    // pg_isready waits up to 30 seconds for the cluster to accept connections, so the saves below
    // meet dead pooled connections and not a database that is still starting.
    ASSERT_EQ(std::system("pg_ctlcluster 15 main restart && pg_isready -q -h 127.0.0.1 -t 30"), 0);

    for (int index = 0; index < 4; ++index)
    {
        const CallReply saved = save("after " + std::to_string(index));
        EXPECT_EQ(saved.httpStatus, 200) << saved.body;
        EXPECT_EQ(saved.data["status"], "OK") << saved.body;
    }
    const CallReply incremented = increment();
    EXPECT_EQ(incremented.httpStatus, 200) << incremented.body;
    const CallReply count = client_->Call("Metric", "getCounter", {{"token", token}, {"key", "wins"}});
    // One increment before the restart and one after. A lost one would give 1, and one applied
    // twice by a retry would give 3.
    EXPECT_EQ(count.data["count"], 2) << "each increment counts once";
    const CallReply loaded =
        client_->Call("AppState", "loadAppState", {{"token", token}, {"slotNumber", 0}, {"resourceName", "progress"}});
    // Every save wrote to slot 0, so only the last text remains; the state comes back in Base64.
    EXPECT_EQ(DecodeBase64(loaded.data.value("state", "")), "after 3") << loaded.body;
}

// Not PORTAL_INSTANTIATE, which would also run the test on SQLite, where there is no cluster to
// restart.
INSTANTIATE_TEST_SUITE_P(Postgres, PostgresRestartTest, ::testing::Values(Backend::Postgres), ParamName);

} // namespace
} // namespace portal_test
