/*
 * Checks the rules of the server's core without a server process or HTTP. The fixture builds a
 * PortalService on a fresh SQLite file and gives it a clock that is a plain member, so idle times
 * and lock-outs of many minutes pass at once. The other tests take single parts: group commit
 * under many threads, and the pure functions for signatures, UUIDs, Base64, envelopes and URL
 * redaction, mostly as tables of input and expected output.
 */
#include "server/api/envelope.hpp"
#include "server/api/portal_service.hpp"
#include "server/crypto/base64.hpp"
#include "server/crypto/secure_random.hpp"
#include "server/db/database.hpp"
#include "tests/server/portal_client.hpp"
#include "tests/server/server_process.hpp"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace portal_test {
namespace {

using namespace portal_server;

constexpr const char* kUuid = "abcdef01-2345-4678-9abc-def012345678";
constexpr std::int64_t kIdleMs = 10 * 60 * 1000;

/// The service without HTTP, on a SQLite file, with a clock the test moves.
class ServiceRulesTest : public ::testing::Test
{
  protected:
    // Fills the database with one application and one user, then builds the environment and the
    // service on top of it.
    void SetUp() override
    {
        // Comes before the first password hash and the first token are made.
        SecureRandom::Initialise();
        database_ = OpenDatabase("sqlite:" + (folder_.Path() / "rules.db").string(), 2);
        Application application;
        application.uuid = kUuid;
        application.name = "rules";
        application.version = "1";
        application.maxSlots = 2;
        AccountStore(*database_).AddApplication(application, 0);
        AccountStore(*database_).AddUser("eva", "female", hasher_.Hash("tajné"), 0);
        ServiceSettings settings;
        settings.tokenIdleMs = kIdleMs;
        settings.lockoutBaseMs = 30 * 1000;
        settings.lockoutMaxMs = 4 * 60 * 1000;
        // The lambda reads now_ at each call, so a test moves time by changing the member and
        // never sleeps.
        environment_ = std::make_unique<CallEnvironment>(*database_, hasher_, settings, [this] { return now_; });
        service_ = std::make_unique<PortalService>(*environment_);
    }

    // Wraps the data in an envelope, hands it straight to the service and unwraps the first data
    // object of the first body. Refusals by a call also arrive with status 200, so the expectation
    // holds for failed logins too.
    nlohmann::json Call(const std::string& service, const std::string& target, const nlohmann::json& data)
    {
        const ServiceReply reply =
            service_->Handle(service, ClientEnvelope(target, data.dump()), CallContext{"test", ""});
        EXPECT_EQ(reply.httpStatus, 200) << reply.body;
        return nlohmann::json::parse(reply.body)["bodies"][0]["data"][0];
    }

    // Creates a token that is not logged in yet.
    std::string Token() { return Call("Token", "createToken", {{"appUuid", kUuid}})["flashvars"]["token"]; }

    std::string Login(const std::string& token, const std::string& password)
    {
        return Call("Token", "login", {{"token", token}, {"login", "eva"}, {"password", password}})["status"];
    }

    // Members are destroyed in reverse order, so the service and environment go first, then the
    // database, and last the folder that holds its file.
    TempFolder folder_;
    std::unique_ptr<Database> database_;
    PasswordHasher hasher_{2};
    std::int64_t now_ = 1'700'000'000'000;
    std::unique_ptr<CallEnvironment> environment_;
    std::unique_ptr<PortalService> service_;
};

// Both sides of the idle limit are tested, with the clock moved by hand.
TEST_F(ServiceRulesTest, ATokenDiesAfterTheIdleTimeAndUseKeepsItAlive)
{
    const std::string token = Token();
    for (int step = 0; step < 5; ++step)
    {
        // Five steps of 599000 ms add up to almost 50 minutes, so the token can survive only if
        // each getStatus restarts its 10 minutes.
        now_ += kIdleMs - 1000;
        ASSERT_EQ(Call("Token", "getStatus", {{"token", token}})["tokenStatus"], "alive") << step;
    }
    // One millisecond past the limit is enough.
    now_ += kIdleMs + 1;
    EXPECT_EQ(Call("Token", "getStatus", {{"token", token}})["tokenStatus"], "dead");
    EXPECT_EQ(Call("Token", "killToken", {{"token", token}})["tokenStatus"], "noaction");
    // The password is right, so the dead token is what makes the login fail.
    EXPECT_EQ(Login(token, "tajné"), "fail");
    // A dead token stays stored until this clean-up. It was last used kIdleMs + 1 ago, 1 ms before
    // the cutoff, and the count of 1 also shows that the three refused calls above did not renew
    // it.
    EXPECT_EQ(AccountStore(*database_).DeleteStaleTokens(now_ - kIdleMs), 1);
}

// The lock starts at 30 s and doubles up to the 4 minutes set in SetUp, where 480 s would be next.
TEST_F(ServiceRulesTest, TheLockOutGrowsWithEachFailureAfterTheTenth)
{
    const std::string token = Token();
    for (int attempt = 0; attempt < 10; ++attempt)
        ASSERT_EQ(Login(token, "wrong"), "fail");
    // Locked for 30 s, then 60 s, 120 s, and at most 240 s.
    for (const std::int64_t lockMs : {30'000, 60'000, 120'000, 240'000, 240'000})
    {
        // One millisecond before the lock ends, even the right password is refused.
        now_ += lockMs - 1;
        ASSERT_EQ(Login(token, "tajné"), "fail") << lockMs;
        now_ += 1;
        // This failure comes just as the lock has run out, so it counts and starts the next,
        // longer one. Otherwise the right password would get in during the next round.
        ASSERT_EQ(Login(token, "wrong"), "fail") << lockMs;
    }
    now_ += 240'000;
    EXPECT_EQ(Login(token, "tajné"), "success");
    // A success starts the count again.
    for (int attempt = 0; attempt < 9; ++attempt)
        ASSERT_EQ(Login(token, "wrong"), "fail");
    // Nine failures are one short of the ten that start a lock, so the right password works
    // without moving the clock.
    EXPECT_EQ(Login(token, "tajné"), "success");
}

// Many threads write at once, and some of the writes throw after their INSERT. Those rows must
// vanish while the others stay, even where the database commits several writes together.
TEST(SqliteGroupCommit, AFailingWriteIsRolledBackAloneWhileOthersCommit)
{
    TempFolder folder;
    const auto database = OpenDatabase("sqlite:" + (folder.Path() / "group.db").string(), 2);
    database->Write([](DbSession& session) { session.Execute("CREATE TABLE t (k INTEGER PRIMARY KEY, v TEXT)"); });
    constexpr int kThreads = 32;
    constexpr int kWritesPerThread = 20;
    std::atomic<int> refused{0};
    std::vector<std::thread> threads;
    for (int thread = 0; thread < kThreads; ++thread)
        threads.emplace_back([&, thread] {
            for (int write = 0; write < kWritesPerThread; ++write)
            {
                // With fewer than 1000 writes per thread the keys never collide, so no INSERT
                // fails for a duplicate.
                const std::int64_t key = thread * 1000 + write;
                try
                {
                    database->Write([&](DbSession& session) {
                        session.Execute("INSERT INTO t (k, v) VALUES ($1, $2)", {key, std::string("kept")});
                        // Thrown after the INSERT, so there is a row to roll back; the exception
                        // must reach the caller of Write.
                        if (key % 3 == 0) throw std::runtime_error("refused");
                    });
                }
                catch (const std::runtime_error&)
                {
                    ++refused;
                }
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    std::int64_t rows = 0;
    std::int64_t refusedRows = 0;
    database->Read([&](DbSession& session) {
        rows = session.Query("SELECT count(*) FROM t").at(0).Integer(0);
        refusedRows = session.Query("SELECT count(*) FROM t WHERE k % 3 = 0").at(0).Integer(0);
    });
    EXPECT_EQ(refusedRows, 0);
    // Each of the 640 writes is either a row or a refusal. 213 of the keys are divisible by 3,
    // which leaves 427 rows.
    EXPECT_EQ(rows + refused, kThreads * kWritesPerThread);
    EXPECT_GT(refused, 0);
}

// The signature is (signing xor ticket) + increment in 32 bits. For 0b1100 and 0b1010 the xor is
// 0b0110, and adding 1 gives 7. The rows at the limits expect wrap-around, which plain signed
// addition does not guarantee in C++.
TEST(CounterSignature, CombinesSigningValueAndTicketWithWrapping)
{
    struct Case
    {
        std::int32_t signing, ticket, increment, expected;
    };
    const Case cases[] = {
        {1000, 0, 5, 1005},
        {1000, 0, -5, 995},
        {0b1100, 0b1010, 1, 0b0110 + 1},
        {0x7fffffff, 0, 1, std::numeric_limits<std::int32_t>::min()},
        {-1, 0x7fffffff, 0, std::numeric_limits<std::int32_t>::min()},
        {std::numeric_limits<std::int32_t>::min(), 0, -1, 0x7fffffff},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CounterSignature(c.signing, c.ticket, c.increment), c.expected)
            << c.signing << " " << c.ticket << " " << c.increment;
}

// The result is lower case without braces, and a brace missing on one side is tolerated. Anything
// else gives an empty string: missing dashes, a doubled brace, a lost character, a 'g' or an
// underscore.
TEST(NormaliseUuid, AcceptsTheClientsFormsAndNothingElse)
{
    const std::string plain = "0123abcd-ef01-2345-6789-abcdefabcdef";
    for (const std::string& good :
         std::vector<std::string>{plain, "{0123ABCD-EF01-2345-6789-ABCDEFABCDEF}", "{" + plain, plain + "}"})
        EXPECT_EQ(NormaliseUuid(good), plain) << good;
    for (const std::string& bad : std::vector<std::string>{
             std::string(), std::string("0123abcdef0123456789abcdefabcdef"), "{" + plain + "}}", plain.substr(1),
             "0123abcd-ef01-2345-6789-abcdefabcdeg", "0123abcd_ef01-2345-6789-abcdefabcdef"})
        EXPECT_EQ(NormaliseUuid(bad), "") << bad;
}

// The inputs cover all three remainders of the length by 3, letters outside ASCII and a NUL byte,
// which needs the explicit length.
TEST(EncodeBase64, FollowsRfc4648)
{
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foobar", "Zm9vYmFy"},
        {"\xc4\x8d", "xI0="},
        {std::string("\0\xff", 2), "AP8="},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(EncodeBase64(bytes), text);
}

TEST(ParseEnvelope, ReadsEveryBodyAndRefusesBrokenOnes)
{
    // The second argument is the largest number of bodies allowed.
    const auto calls = ParseEnvelope(
        R"({"version":3,"headers":[],"bodies":[{"targetURI":"a","responseURI":"/1","data":[{"x":1},{"y":2}]},)"
        R"({"targetURI":"b","data":[{}]}]})",
        16);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].targetUri, "a");
    EXPECT_EQ(calls[0].responseUri, "/1");
    // Just the first element of "data" is kept; {"y":2} is dropped.
    EXPECT_EQ(calls[0].data, nlohmann::json({{"x", 1}}));
    EXPECT_EQ(calls[1].targetUri, "b");
    std::string many = R"({"bodies":[)";
    // 17 bodies are one more than the limit of 16, though each of them is valid.
    for (int k = 0; k < 17; ++k)
        many += std::string(k ? "," : "") + R"({"targetURI":"a","data":[{}]})";
    many += "]}";
    for (const std::string& bad :
         {std::string("{"), many, std::string(R"({"bodies":[{"targetURI":"a","data":[[]]}]})")})
        EXPECT_THROW(ParseEnvelope(bad, 16), RequestRejected) << bad.substr(0, 60);
}

// The password becomes ***, the query is cut off as a whole, and URLs with neither are left as
// they are.
TEST(RedactDatabaseUrl, HidesPasswordsAndQueries)
{
    EXPECT_EQ(RedactDatabaseUrl("postgresql://ci:secret@db:5432/portal"), "postgresql://ci:***@db:5432/portal");
    EXPECT_EQ(RedactDatabaseUrl("postgresql://ci@db/portal?password=secret"), "postgresql://ci@db/portal");
    EXPECT_EQ(RedactDatabaseUrl("postgres://db/portal"), "postgres://db/portal");
    EXPECT_EQ(RedactDatabaseUrl("sqlite:portal.db"), "sqlite:portal.db");
}

} // namespace
} // namespace portal_test
