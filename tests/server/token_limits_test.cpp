#include "tests/server/portal_fixture.hpp"
#include "tests/server/raw_http.hpp"

#include <chrono>

namespace portal_test {
namespace {

using namespace std::chrono_literals;

using TokenLimitsTest = PortalServerTest;

std::string CreateTokenRequest()
{
    const std::string body =
        ClientEnvelope("createToken", std::string(R"({"appUuid":")") + kAppUuid + R"(","posterEnabled":false})");
    return "POST /rest/Token/amfJson HTTP/1.1\r\nHost: a\r\nContent-Type: application/json\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

TEST_P(TokenLimitsTest, AnonymousTokensFromOneAddressAreLimitedAndOtherAddressesStillGetThem)
{
    server_.reset();
    StartServer({"--token-rate", "1", "--token-burst", "30"});
    RawConnection flood(server_->Port());
    int created = 0;
    int refused = 0;
    for (int index = 0; index < 60; ++index)
    {
        ASSERT_TRUE(flood.Send(CreateTokenRequest()));
        const std::string answer = flood.ReadAnswers(1, 5s);
        const std::vector<int> statuses = AnswerStatuses(answer);
        ASSERT_EQ(statuses.size(), 1u) << answer;
        if (statuses.front() == 200) ++created;
        if (statuses.front() == 429)
        {
            ++refused;
            EXPECT_NE(answer.find("Retry-After: 1"), std::string::npos) << answer;
        }
    }
    // The burst, and the few the rate gave back while the loop ran.
    EXPECT_GE(created, 30);
    EXPECT_LE(created, 40);
    EXPECT_EQ(created + refused, 60);
    RawConnection other(server_->Port(), "127.0.0.2");
    ASSERT_TRUE(other.Send(CreateTokenRequest()));
    EXPECT_EQ(AnswerStatuses(other.ReadAnswers(1, 5s)), std::vector<int>{200});
}

TEST_P(TokenLimitsTest, TokensWithoutAUserBeyondTheCapLoseTheLeastRecentlyUsedAndLoggedInOnesStay)
{
    constexpr int kCap = 30;
    server_.reset();
    StartServer({"--token-rate", "0", "--max-anonymous-tokens", std::to_string(kCap)});
    const std::string player = LoggedInToken();
    std::vector<std::string> tokens;
    for (int index = 0; index < 4 * kCap; ++index)
        tokens.push_back(client_->CreateToken(kAppUuid));
    int alive = 0;
    for (const std::string& token : tokens)
        alive += client_->Call("Token", "getStatus", {{"token", token}}).data["tokenStatus"] == "alive" ? 1 : 0;
    // The cap is checked every tenth of it.
    EXPECT_LE(alive, kCap + kCap / 10);
    EXPECT_GE(alive, kCap);
    for (std::size_t index = tokens.size() - kCap; index < tokens.size(); ++index)
        EXPECT_EQ(client_->Call("Token", "getStatus", {{"token", tokens[index]}}).data["tokenStatus"], "alive")
            << "a recent token went";
    EXPECT_EQ(client_->Call("Token", "getStatus", {{"token", player}}).data["tokenStatus"], "alive");
}

PORTAL_INSTANTIATE(TokenLimitsTest);

} // namespace
} // namespace portal_test
