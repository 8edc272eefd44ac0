#include "tests/server/portal_fixture.hpp"

#include <algorithm>
#include <chrono>
#include <libpq-fe.h>

namespace portal_test {
namespace {

using Clock = std::chrono::steady_clock;

using LoginCommitTest = PortalServerTest;

/// Makes every transaction that changes a user or a token wait 300 ms before its commit, once,
/// as a slow disk would: the time of a login then shows how many commits it made.
void SlowDownWritingCommits(const std::string& url)
{
    PGconn* connection = PQconnectdb(url.c_str());
    const char* sql = R"SQL(
CREATE FUNCTION slow_commit() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF current_setting('test.slowed', true) IS DISTINCT FROM 'yes' THEN
    PERFORM set_config('test.slowed', 'yes', true);
    PERFORM pg_sleep(0.3);
  END IF;
  RETURN NULL;
END $$;
CREATE CONSTRAINT TRIGGER slow_users AFTER INSERT OR UPDATE OR DELETE ON users
  DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION slow_commit();
CREATE CONSTRAINT TRIGGER slow_tokens AFTER INSERT OR UPDATE OR DELETE ON tokens
  DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION slow_commit();
)SQL";
    PGresult* result = PQexec(connection, sql);
    EXPECT_EQ(PQresultStatus(result), PGRES_COMMAND_OK) << PQerrorMessage(connection);
    PQclear(result);
    PQfinish(connection);
}

TEST_P(LoginCommitTest, UnknownNickWrongPasswordAndLockedNickCostTheSameCommits)
{
    ASSERT_EQ(RunTool({"user", "add", "--db", Url(), "--nick", "pavel"}, "Tabor-1420\n").exitCode, 0);
    const std::string token = client_->CreateToken(kAppUuid);
    for (int attempt = 0; attempt < 10; ++attempt)
        ASSERT_EQ(client_->Login(token, kNick, "guess"), "fail");
    SlowDownWritingCommits(Url());
    const auto timed = [&](const std::string& nick, const std::string& password) {
        const Clock::time_point start = Clock::now();
        EXPECT_EQ(client_->Login(token, nick, password), "fail");
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    std::vector<double> locked, unknown, wrong;
    for (int round = 0; round < 3; ++round) // fewer than 10, so that pavel stays unlocked
    {
        locked.push_back(timed(kNick, kPassword));
        unknown.push_back(timed("nobody-" + std::to_string(round), "guess"));
        wrong.push_back(timed("pavel", "guess"));
    }
    const auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    const std::vector<double> medians = {median(locked), median(unknown), median(wrong)};
    const double fastest = *std::min_element(medians.begin(), medians.end());
    const double slowest = *std::max_element(medians.begin(), medians.end());
    // One slow commit is 300 ms: a path with one more would be that much slower.
    EXPECT_LT(slowest - fastest, 150.0) << "locked " << medians[0] << " ms, unknown " << medians[1] << " ms, wrong "
                                        << medians[2] << " ms";
    EXPECT_GT(fastest, 250.0) << "the commits were not slowed down";
}

INSTANTIATE_TEST_SUITE_P(Postgres, LoginCommitTest, ::testing::Values(Backend::Postgres), ParamName);

} // namespace
} // namespace portal_test
