/*
 * Calls the portal's application services over HTTP and checks their JSON replies: configuration,
 * server time, ranking and signed counters. A token from CreateToken() identifies a session and
 * gains a user only by logging in, so the tests use logged-in, anonymous and dead tokens to see
 * what each may do. Refusals are read from the "status" field of the reply. The last test puts a
 * second server on the same database to show that sessions and saved states are shared through it.
 */
#include "tests/server/portal_fixture.hpp"

#include <chrono>

namespace portal_test {
namespace {

using AppCallsTest = PortalServerTest;

// Wall-clock milliseconds since the epoch, the same scale as the server's "now"; a steady clock
// could not be compared with it.
std::int64_t NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

TEST_P(AppCallsTest, GetAppConfigDescribesTheApplicationThePlayerAndTheSession)
{
    const std::string token = LoggedInToken();
    const CallReply reply = client_->Post("AppConfig", ClientEnvelope("getAppConfig", R"({"token":")" + token + "\"}"));
    ASSERT_EQ(reply.httpStatus, 200);
    const nlohmann::json& data = reply.data;
    EXPECT_EQ(data["status"], "OK");
    EXPECT_EQ(data["flashvars"]["token"], token);
    EXPECT_TRUE(data["flashvars"]["sessionTicket"].is_number_integer());
    EXPECT_EQ(data["application"]["name"], "Kalich");
    EXPECT_EQ(data["application"]["version"], "2.1");
    EXPECT_EQ(data["application"]["saveStateEnabled"], true);
    EXPECT_EQ(data["application"]["saveScoreEnabled"], true);
    EXPECT_EQ(data["application"]["saveStateMaxSlots"], kMaxSlots);
    EXPECT_EQ(data["player"]["nick"], kNick);
    EXPECT_EQ(data["player"]["gender"], kGender);
    // The login flag is the text "true" or "false", unlike the real booleans of the application
    // part, and a JSON comparison keeps the two types apart.
    EXPECT_EQ(data["player"]["logged"], "true");
    EXPECT_GT(data["player"]["id"].get<int>(), 0);
    EXPECT_TRUE(data["integrativeContainer"]["urnServiceUrl"].is_string());
    EXPECT_TRUE(data["vantor"]["appUrnPath"].is_string());

    // Each token has its own session ticket.
    const std::string other = client_->CreateToken(kAppUuid);
    const nlohmann::json otherData = client_->Call("AppConfig", "getAppConfig", {{"token", other}}).data;
    EXPECT_NE(otherData["flashvars"]["sessionTicket"], data["flashvars"]["sessionTicket"]);
    // A token without a login still gets a full reply, with an empty nick instead of an error.
    EXPECT_EQ(otherData["player"]["logged"], "false");
    EXPECT_EQ(otherData["player"]["nick"], "");
}

TEST_P(AppCallsTest, GetAppConfigWithADeadTokenIsAnError)
{
    EXPECT_EQ(client_->Call("AppConfig", "getAppConfig", {{"token", "dead"}}).data["status"], "ERROR");
}

TEST_P(AppCallsTest, GetServerStatusGivesTheCurrentTime)
{
    // The server runs on the same machine, so its time must lie between the two readings. The
    // bounds are inclusive because a quick call may begin and end within one millisecond.
    const std::int64_t before = NowMs();
    // The request envelope is written out in full here, and its empty token shows that this call
    // needs no session.
    const CallReply reply = client_->Post(
        "ServerStatus", R"({"version":3,"headers":[],"bodies":[{"targetURI":"getServerStatus","responseURI":"/1",)"
                        R"("data":[{"token":""}]}]})");
    const std::int64_t after = NowMs();
    ASSERT_EQ(reply.httpStatus, 200);
    EXPECT_EQ(reply.data["status"], "OK");
    EXPECT_GE(reply.data["now"].get<std::int64_t>(), before);
    EXPECT_LE(reply.data["now"].get<std::int64_t>(), after);
}

TEST_P(AppCallsTest, SaveRankKeepsTheBestScorePerSlotAndCreditsIt)
{
    const std::string token = LoggedInToken();
    // Sends one score and returns the reply, whose "credit" is the best score of that slot so far
    // and not the one just sent.
    const auto save = [&](int slot, int score) {
        return client_
            ->Post("Ranking",
                   ClientEnvelope("saveRank", R"({"token":")" + token + R"(","slotNumber":)" + std::to_string(slot) +
                                                  R"(,"score":)" + std::to_string(score) +
                                                  R"(,"time":0,"finished":false,"answer":"","level":0})"))
            .data;
    };
    EXPECT_EQ(save(0, 40)["credit"], 40);
    // 25 is below the stored 40, so the credit stays 40; the later 90 raises it.
    EXPECT_EQ(save(0, 25)["credit"], 40);
    EXPECT_EQ(save(0, 90)["credit"], 90);
    // The first score of a slot counts even when negative: an empty slot is not treated as a best
    // score of 0, which would have beaten -5.
    EXPECT_EQ(save(1, -5)["credit"], -5);
    EXPECT_EQ(save(0, 40)["status"], "OK");
    const nlohmann::json ranking = client_->Call("Ranking", "getRanking", {{"token", token}}).data;
    EXPECT_EQ(ranking["status"], "OK");
    // Five saves leave two entries, one for each slot used.
    ASSERT_EQ(ranking["ranking"].size(), 2u);
    EXPECT_EQ(ranking["ranking"][0]["score"], 90);
    EXPECT_EQ(ranking["ranking"][0]["nick"], kNick);
    // Slots run from 0 to kMaxSlots - 1, so this is the first one past the end.
    EXPECT_EQ(save(kMaxSlots, 1)["status"], "ERROR");
    EXPECT_EQ(save(-1, 1)["status"], "ERROR");
    const std::string anonymous = client_->CreateToken(kAppUuid);
    EXPECT_EQ(
        client_->Call("Ranking", "saveRank", {{"token", anonymous}, {"slotNumber", 0}, {"score", 1}}).data["status"],
        "ERROR");
    EXPECT_EQ(client_->Call("Ranking", "getRanking", {{"token", "dead"}}).data["status"], "ERROR");
}

TEST_P(AppCallsTest, CountersCountSignedIncrements)
{
    const std::string token = client_->CreateToken(kAppUuid);
    const std::int32_t ticket =
        client_->Call("AppConfig", "getAppConfig", {{"token", token}}).data["flashvars"]["sessionTicket"];
    // Builds the signature as the client does: (signing value XOR ticket) + increment, modulo
    // 2^32. If the XOR gives 6, an increment of 3 gives 9 and -1 gives 5. The ticket is that of
    // the first token, which matters for the other session below.
    const auto signature = [&](std::int32_t increment) {
        return static_cast<std::int32_t>(
            (static_cast<std::uint32_t>(kSigningValue) ^ static_cast<std::uint32_t>(ticket)) +
            static_cast<std::uint32_t>(increment));
    };
    // Takes the signature apart from the increment so that a test can send a pair that does not
    // match.
    const auto increment = [&](std::int32_t by, std::int32_t signed_) {
        return client_
            ->Post("Metric", ClientEnvelope("incrementCounter", R"({"key":"wins","increment":)" + std::to_string(by) +
                                                                    R"(,"signature":)" + std::to_string(signed_) +
                                                                    R"(,"token":")" + token + "\"}"))
            .data;
    };
    const auto count = [&] {
        return client_->Post("Metric", ClientEnvelope("getCounter", R"({"token":")" + token + R"(","key":"wins"})"))
            .data;
    };
    // A key that was never incremented counts 0 and is not an error.
    EXPECT_EQ(count()["count"], 0);
    EXPECT_EQ(count()["key"], "wins");
    EXPECT_EQ(increment(3, signature(3))["status"], "OK");
    EXPECT_EQ(increment(-1, signature(-1))["status"], "OK");
    EXPECT_EQ(count()["count"], 2);

    const nlohmann::json wrong = increment(5, signature(5) + 1);
    EXPECT_EQ(wrong["status"], "ERROR");
    EXPECT_TRUE(wrong["code"].is_string() && !wrong["code"].get<std::string>().empty());
    // A signature made for 6 does not cover an increment of 5, so a signed call cannot be altered.
    EXPECT_EQ(increment(5, signature(6))["status"], "ERROR");
    EXPECT_EQ(count()["count"], 2) << "a refused increment changes nothing";

    // An increment that passes the 32-bit limit in the signature wraps like the client's arithmetic;
    // the counter itself would overflow, which is refused.
    const std::int32_t huge = std::numeric_limits<std::int32_t>::max();
    // The counter stands at 2, and 2 + 2147483647 is beyond the limit. The signature is right, so
    // the "32-bit" in the code shows that the refusal is about the sum.
    const nlohmann::json overflow = increment(huge, signature(huge));
    EXPECT_EQ(overflow["status"], "ERROR");
    EXPECT_NE(overflow["code"].get<std::string>().find("32-bit"), std::string::npos) << overflow;
    // 2 + 2147483645 is exactly 2147483647: reaching the limit is allowed, passing it is not.
    EXPECT_EQ(increment(huge - 2, signature(huge - 2))["status"], "OK");
    EXPECT_EQ(count()["count"], huge);

    // Another session has another ticket, so the old signature does not carry over.
    const std::string other = client_->CreateToken(kAppUuid);
    EXPECT_EQ(client_
                  ->Call("Metric", "incrementCounter",
                         {{"key", "wins"}, {"increment", 3}, {"signature", signature(3)}, {"token", other}})
                  .data["status"],
              "ERROR");
    EXPECT_EQ(client_->Call("Metric", "getCounter", {{"token", "dead"}, {"key", "wins"}}).data["status"], "ERROR");
}

// The calls alternate between the servers, so the test fails if either one relies on session data
// held only in its own memory.
TEST_P(AppCallsTest, TwoServersOnOneDatabaseShareEverything)
{
    ServerProcess second(Url(), {"--db-pool", "2"}, folder_.Path() / "second.log");
    PortalClient other(second.Port());
    const std::string token = client_->CreateToken(kAppUuid);
    ASSERT_EQ(other.Login(token, kNick, kPassword), "success");
    // The first server accepts this save only if it sees the login made through the second one.
    ASSERT_EQ(client_
                  ->Call("AppState", "saveAppState",
                         {{"token", token},
                          {"slotNumber", 1},
                          {"metaData", "m"},
                          {"data", {{{"name", "n"}, {"state", "sdílený"}}}}})
                  .data["status"],
              "OK");
    const nlohmann::json loaded =
        other.Call("AppState", "loadAppState", {{"token", token}, {"slotNumber", 1}, {"resourceName", "n"}}).data;
    // States are sent as plain text but come back in Base64, so they are decoded before comparing.
    EXPECT_EQ(DecodeBase64(loaded["state"]), "sdílený");
    EXPECT_EQ(other.Call("Token", "killToken", {{"token", token}}).data["tokenStatus"], "killed");
    // "killed" answers the call that ends the token; a later question gets "dead", here from the
    // server that did not kill it.
    EXPECT_EQ(client_->Call("Token", "getStatus", {{"token", token}}).data["tokenStatus"], "dead");
}

PORTAL_INSTANTIATE(AppCallsTest);

} // namespace
} // namespace portal_test
