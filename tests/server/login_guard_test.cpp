#include "tests/server/portal_fixture.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <sstream>
#include <thread>

namespace portal_test {
namespace {

using Clock = std::chrono::steady_clock;

// Hundreds of logins at once from one address: no per-address rate here, the lock-out is tested.
class LoginGuardTest : public PortalServerTest
{
  protected:
    std::vector<std::string> ExtraServerArguments() const override
    {
        return {"--db-pool", "4", "--threads", "16", "--login-rate", "0"};
    }
};

/// The failed_logins column of `user list` for the nick.
int FailedLogins(const std::string& databaseUrl, const std::string& nick)
{
    const ToolResult users = RunTool({"user", "list", "--db", databaseUrl});
    std::istringstream lines(users.out);
    std::string line;
    while (std::getline(lines, line))
    {
        std::istringstream fields(line);
        std::string id, name, gender, failed;
        // Columns are separated by tabs and the count is the fourth. A nick that is not listed
        // gives -1, which cannot be mistaken for a count.
        std::getline(fields, id, '\t');
        std::getline(fields, name, '\t');
        std::getline(fields, gender, '\t');
        std::getline(fields, failed, '\t');
        if (name == nick) return std::stoi(failed);
    }
    return -1;
}

TEST_P(LoginGuardTest, HundredsOfSimultaneousWrongLoginsCheckAtMostTenPasswords)
{
    constexpr int kAttempts = 200;
    const std::string token = client_->CreateToken(kAppUuid);
    std::mutex mutex;
    std::condition_variable go;
    // Gate that holds the threads until all of them exist, so that the logins overlap. Because the
    // wait tests this flag, a thread that reaches the gate after notify_all still gets through.
    bool started = false;
    std::atomic<int> refused{0};
    std::vector<std::thread> guessers;
    for (int index = 0; index < kAttempts; ++index)
        guessers.emplace_back([&, index] {
            PortalClient client(server_->Port());
            {
                std::unique_lock lock(mutex);
                go.wait(lock, [&] { return started; });
            }
            if (client.Login(token, kNick, "guess" + std::to_string(index)) == "fail") ++refused;
        });
    {
        std::lock_guard lock(mutex);
        started = true;
    }
    go.notify_all();
    // The threads use this function's locals by reference, so they must end before the counter is
    // read and the locals go away.
    for (std::thread& guesser : guessers)
        guesser.join();
    EXPECT_EQ(refused, kAttempts);
    // Each checked password was counted before it was checked; the rest met the lock.
    EXPECT_EQ(FailedLogins(Url(), kNick), 10);
    EXPECT_EQ(client_->Login(token, kNick, kPassword), "fail") << "the nick is locked";
}

TEST_P(LoginGuardTest, LockedUnknownAndWrongPasswordLoginsTakeAboutTheSameTime)
{
    ASSERT_EQ(RunTool({"user", "add", "--db", Url(), "--nick", "pavel"}, "Tabor-1420\n").exitCode, 0);
    const std::string token = client_->CreateToken(kAppUuid);
    // Ten failures lock kNick, so the timed attempts below are refused although they carry the
    // right password.
    for (int attempt = 0; attempt < 10; ++attempt)
        ASSERT_EQ(client_->Login(token, kNick, "guess"), "fail");
    const auto timed = [&](const std::string& nick, const std::string& password) {
        const Clock::time_point start = Clock::now();
        EXPECT_EQ(client_->Login(token, nick, password), "fail");
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    std::vector<double> locked, unknown, wrong;
    for (int round = 0; round < 5; ++round) // fewer than 10, so that pavel stays unlocked
    {
        // One sample of each kind per round spreads a change in machine load over all three. The
        // unknown nick is new each time, so no failures can gather on it.
        locked.push_back(timed(kNick, kPassword));
        unknown.push_back(timed("nobody-" + std::to_string(round), "guess"));
        wrong.push_back(timed("pavel", "guess"));
    }
    const auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        // With five samples this is index 2, the third smallest, so a single slow request cannot
        // decide the result.
        return values[values.size() / 2];
    };
    const std::vector<double> medians = {median(locked), median(unknown), median(wrong)};
    const double fastest = *std::min_element(medians.begin(), medians.end());
    const double slowest = *std::max_element(medians.begin(), medians.end());
    // Medians of 80, 90 and 100 ms pass, as the limit is 240; an unknown nick answered in 2 ms
    // would lower the limit to 6 and fail.
    EXPECT_LT(slowest, 3 * fastest) << "locked " << medians[0] << " ms, unknown " << medians[1] << " ms, wrong "
                                    << medians[2] << " ms";
}

TEST_P(LoginGuardTest, EveryRefusedLoginLeavesTheTokenWithoutAUser)
{
    // The NUL case passes its length, 12, because a plain literal would end at the NUL. Without
    // that one byte the text would be the correct password.
    const std::vector<std::pair<const char*, nlohmann::json>> refused = {
        {"wrong password", {{"login", kNick}, {"password", "guess"}}},
        {"unknown nick", {{"login", "nobody"}, {"password", kPassword}}},
        {"NUL in the password", {{"login", kNick}, {"password", std::string("Kalich\0-1419", 12)}}},
        {"password too long", {{"login", kNick}, {"password", std::string(1025, 'a')}}},
        {"nick too long", {{"login", std::string(65, 'h')}, {"password", kPassword}}},
        {"password missing", {{"login", kNick}}},
        {"nick missing", {{"password", kPassword}}},
        {"password a number", {{"login", kNick}, {"password", 1419}}},
        {"password a list", {{"login", kNick}, {"password", {kPassword}}}},
    };
    const std::string token = client_->CreateToken(kAppUuid);
    for (const auto& [what, fields] : refused)
    {
        // Each case starts with a user on the token; otherwise the checks below would pass even if
        // a refusal left the token untouched.
        ASSERT_EQ(client_->Login(token, kNick, kPassword), "success") << what;
        nlohmann::json data = fields;
        data["token"] = token;
        EXPECT_EQ(client_->Call("Token", "login", data).data["status"], "fail") << what;
        const nlohmann::json config = client_->Call("AppConfig", "getAppConfig", {{"token", token}}).data;
        EXPECT_EQ(config["player"]["logged"], "false") << what;
        EXPECT_EQ(client_->Call("AppState", "getAppStates", {{"token", token}}).data["status"], "ERROR") << what;
    }
}

PORTAL_INSTANTIATE(LoginGuardTest);

} // namespace
} // namespace portal_test
