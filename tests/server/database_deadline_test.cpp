#include "tests/server/portal_fixture.hpp"

#include <chrono>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace portal_test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class DatabaseDeadlineTest : public PortalServerTest
{
  protected:
    std::vector<std::string> ExtraServerArguments() const override
    {
        return {"--db-pool", "4", "--threads", "16", "--db-timeout-seconds", "1"};
    }
};

/// A session of its own that holds a table lock until it is destroyed.
class TableLock
{
  public:
    TableLock(const std::string& url, const std::string& table)
    {
        connection_ = PQconnectdb(url.c_str());
        Run("BEGIN");
        Run("LOCK TABLE " + table + " IN ACCESS EXCLUSIVE MODE");
    }
    ~TableLock()
    {
        Run("ROLLBACK");
        PQfinish(connection_);
    }
    TableLock(const TableLock&) = delete;
    TableLock& operator=(const TableLock&) = delete;

  private:
    void Run(const std::string& sql)
    {
        PGresult* result = PQexec(connection_, sql.c_str());
        EXPECT_EQ(PQresultStatus(result), PGRES_COMMAND_OK) << sql << ": " << PQerrorMessage(connection_);
        PQclear(result);
    }
    PGconn* connection_ = nullptr;
};

TEST_P(DatabaseDeadlineTest, ACallBlockedInTheDatabaseGets500WithinTheDeadlineAndTheNextOnesSucceed)
{
    const std::string token = LoggedInToken();
    const nlohmann::json save = {
        {"token", token}, {"slotNumber", 0}, {"metaData", "m"}, {"data", {{{"name", "s"}, {"state", "kept"}}}}};
    const nlohmann::json load = {{"token", token}, {"slotNumber", 0}, {"resourceName", "s"}};
    {
        TableLock lock(Url(), "app_slots, app_slot_states");
        for (const char* call : {"saveAppState", "loadAppState"})
        {
            const Clock::time_point start = Clock::now();
            const CallReply reply = client_->Call("AppState", call, std::string(call) == "saveAppState" ? save : load);
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            EXPECT_EQ(reply.httpStatus, 500) << call << ": " << reply.body;
            EXPECT_LT(seconds, 4.0) << call << " waited for the locked table";
        }
    }
    const CallReply saved = client_->Call("AppState", "saveAppState", save);
    EXPECT_EQ(saved.data["status"], "OK") << saved.body;
    const CallReply loaded = client_->Call("AppState", "loadAppState", load);
    EXPECT_EQ(DecodeBase64(loaded.data.value("state", "")), "kept") << loaded.body;
}

INSTANTIATE_TEST_SUITE_P(Postgres, DatabaseDeadlineTest, ::testing::Values(Backend::Postgres), ParamName);

TEST(DatabaseDeadline, AServerThatTakesConnectionsButNeverAnswersStopsTheStartWithinTheDeadline)
{
    // A listening socket that nobody serves: the connection is made, and nothing ever comes back.
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 16), 0);
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    const std::string url = "postgresql://ci@127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/portal";

    const Clock::time_point start = Clock::now();
    std::string err;
    const int code =
        RunServeExpectingRefusal({"--db", url, "--listen", "127.0.0.1:0", "--db-timeout-seconds", "1"}, err);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    ::close(listener);
    EXPECT_NE(code, 0);
    EXPECT_NE(err.find("no answer within 1000 ms"), std::string::npos) << err;
    EXPECT_LT(seconds, 5.0);
}

} // namespace
} // namespace portal_test
