/*
 * Exercises the life of a token through the server's calls: creating it for an application, asking
 * its status, killing it, and logging a user in on it. Each test creates its own tokens through
 * the fixture's client and reads the effect back from later replies. The lockout suite starts its
 * server with short lock times, so that one test can wait until a lock ends.
 */
#include "tests/server/portal_fixture.hpp"

#include <chrono>
#include <set>
#include <thread>

namespace portal_test {
namespace {

using TokenCallsTest = PortalServerTest;

// The same application id is sent plain, in upper case with braces, and with only one brace at
// either end; all four spellings must be accepted.
TEST_P(TokenCallsTest, CreateTokenGivesLongRandomTokensForARegisteredApplication)
{
    std::set<std::string> tokens;
    for (const std::string& uuid :
         std::vector<std::string>{std::string(kAppUuid), "{6F1C2A3B-4D5E-4F60-8A9B-0C1D2E3F4A5B}",
                                  "{6f1c2a3b-4d5e-4f60-8a9b-0c1d2e3f4a5b", "6f1c2a3b-4d5e-4f60-8a9b-0c1d2e3f4a5b}"})
    {
        // Posts a hand-written envelope, so that the three flags travel along with the id.
        const CallReply reply = client_->Post(
            "Token", ClientEnvelope("createToken", R"({"appUuid":")" + uuid +
                                                       R"(","posterEnabled":false,"closeButtonEnabled":false,)"
                                                       R"("controllerEnabled":false})"));
        ASSERT_EQ(reply.httpStatus, 200) << uuid;
        const std::string token = reply.data["flashvars"]["token"];
        // A hexadecimal digit carries 4 bits, so at least 32 digits are needed.
        EXPECT_GE(token.size() * 4, 128u) << "at least 128 bits in hexadecimal";
        EXPECT_FALSE(reply.data["flashvars"]["sessionCreated"].get<std::string>().empty());
        tokens.insert(token);
    }
    // The set drops duplicates, so a size of 4 proves that all tokens differ.
    EXPECT_EQ(tokens.size(), 4u);
}

// The refusal is not an HTTP error: the status stays 200 and flashvars is present, only without a
// token.
TEST_P(TokenCallsTest, CreateTokenForAnUnknownApplicationCarriesNoToken)
{
    for (const std::string& uuid : std::vector<std::string>{"00000000-0000-0000-0000-000000000000", "not a uuid", ""})
    {
        const CallReply reply = client_->Call("Token", "createToken", {{"appUuid", uuid}});
        ASSERT_EQ(reply.httpStatus, 200);
        ASSERT_TRUE(reply.data.contains("flashvars")) << reply.body;
        EXPECT_FALSE(reply.data["flashvars"].contains("token")) << reply.body;
    }
}

// The order of calls matters: the first kill reports "killed", and the second reports "noaction"
// because the token is already dead.
TEST_P(TokenCallsTest, GetStatusAndKillToken)
{
    const std::string token = client_->CreateToken(kAppUuid);
    EXPECT_EQ(client_->Call("Token", "getStatus", {{"token", token}}).data["tokenStatus"], "alive");
    EXPECT_EQ(client_->Call("Token", "killToken", {{"token", token}}).data["tokenStatus"], "killed");
    EXPECT_EQ(client_->Call("Token", "getStatus", {{"token", token}}).data["tokenStatus"], "dead");
    EXPECT_EQ(client_->Call("Token", "killToken", {{"token", token}}).data["tokenStatus"], "noaction");
    // Empty, malformed and well-formed but unknown tokens must look just like a killed one.
    for (const std::string& unknown : std::vector<std::string>{"", "abc", std::string(64, 'f')})
    {
        EXPECT_EQ(client_->Call("Token", "getStatus", {{"token", unknown}}).data["tokenStatus"], "dead");
        EXPECT_EQ(client_->Call("Token", "killToken", {{"token", unknown}}).data["tokenStatus"], "noaction");
    }
}

TEST_P(TokenCallsTest, LoginSucceedsOnlyWithTheRightNickAndPassword)
{
    const std::string token = client_->CreateToken(kAppUuid);
    EXPECT_EQ(client_->Login(token, kNick, "wrong"), "fail");
    EXPECT_EQ(client_->Login(token, "nobody", kPassword), "fail");
    EXPECT_EQ(client_->Login(token, kNick, ""), "fail");
    // The nick is compared as sent: a trailing space is not trimmed away.
    EXPECT_EQ(client_->Login(token, std::string(kNick) + " ", kPassword), "fail");
    EXPECT_EQ(client_->Login(token, kNick, kPassword), "success");
    // The reply does not say which part was wrong.
    const CallReply wrongNick = client_->Call("Token", "login", {{"token", token}, {"login", "x"}, {"password", "y"}});
    const CallReply wrongPassword =
        client_->Call("Token", "login", {{"token", token}, {"login", kNick}, {"password", "y"}});
    // The whole data is compared, so any difference between an unknown nick and a wrong password
    // would show.
    EXPECT_EQ(wrongNick.data, wrongPassword.data);
}

TEST_P(TokenCallsTest, LoginBindsTheUserToTheTokenAndAFailedLoginUnbindsIt)
{
    const std::string token = client_->CreateToken(kAppUuid);
    // Asks the server anew at each use, so every check sees the state after the latest login.
    const auto player = [&] { return client_->Call("AppConfig", "getAppConfig", {{"token", token}}).data["player"]; };
    EXPECT_EQ(player()["logged"], "false");
    ASSERT_EQ(client_->Login(token, kNick, kPassword), "success");
    EXPECT_EQ(player()["logged"], "true");
    EXPECT_EQ(player()["nick"], kNick);
    // The token was logged in, so this failure must log the user out and not merely leave the
    // binding alone.
    EXPECT_EQ(client_->Login(token, kNick, "wrong"), "fail");
    EXPECT_EQ(player()["logged"], "false");
}

// The credentials are right each time, so only the killed, empty or unknown token can cause the
// failure.
TEST_P(TokenCallsTest, LoginNeedsALiveToken)
{
    const std::string token = client_->CreateToken(kAppUuid);
    client_->Call("Token", "killToken", {{"token", token}});
    EXPECT_EQ(client_->Login(token, kNick, kPassword), "fail");
    EXPECT_EQ(client_->Login("", kNick, kPassword), "fail");
    EXPECT_EQ(client_->Login("0123", kNick, kPassword), "fail");
}

// A base of two seconds keeps the wait for the end of a lock short.
class LockoutTest : public PortalServerTest
{
  protected:
    std::vector<std::string> ExtraServerArguments() const override
    {
        return {"--lockout-base-seconds", "2", "--lockout-max-seconds", "60"};
    }
};

TEST_P(LockoutTest, TenFailuresLockTheNickEvenAgainstTheRightPasswordUntilTheLockEnds)
{
    const std::string token = client_->CreateToken(kAppUuid);
    // Without the reset by the success that follows, the first guess of the next series would
    // already be the tenth failure.
    for (int attempt = 1; attempt <= 9; ++attempt)
        ASSERT_EQ(client_->Login(token, kNick, "guess" + std::to_string(attempt)), "fail");
    // Nine failures do not lock yet; a success resets the count.
    ASSERT_EQ(client_->Login(token, kNick, kPassword), "success");
    // The tenth failure sets the lock, so the correct password right after it is refused.
    for (int attempt = 1; attempt <= 10; ++attempt)
        ASSERT_EQ(client_->Login(token, kNick, "guess" + std::to_string(attempt)), "fail");
    EXPECT_EQ(client_->Login(token, kNick, kPassword), "fail");
    // The tool is a separate process that is given only the database URL, so the lock must be
    // stored in the database to show up here.
    const ToolResult users = RunTool({"user", "list", "--db", Url()});
    EXPECT_NE(users.out.find("until "), std::string::npos) << users.out;
    // The first lock-out lasts two seconds here.
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    // 2.5 seconds have passed since the refused attempt, so that attempt must not have lengthened
    // the lock either.
    EXPECT_EQ(client_->Login(token, kNick, kPassword), "success");
}

PORTAL_INSTANTIATE(TokenCallsTest);
PORTAL_INSTANTIATE(LockoutTest);

} // namespace
} // namespace portal_test
