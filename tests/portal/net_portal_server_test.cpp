// The client against the real portal-server on 127.0.0.1 (SQLite, plain HTTP on loopback).
#include "tests/portal/portal_fixture.hpp"
#include "tests/server/server_process.hpp"

#include <fstream>

namespace {

using namespace portal_net_test;
using portal_test::RunTool;
using portal_test::ServerProcess;
using portal_test::ToolResult;

// The account that SetUp adds to the database and the tests log in with, so both places must use
// the same values.
constexpr const char* kNick = "honza";
constexpr const char* kPassword = "Kalich-1419";

// Each test gets its own folder, database, server process and client. Members are destroyed in
// reverse order, so the client goes first, then the server, and the folder with the database and
// log last.
struct PortalServerTest : ::testing::Test
{
    portal_test::TempFolder folder;
    std::unique_ptr<ServerProcess> server;
    std::unique_ptr<PortalClient> client;

    // The order matters: the tool fills the database with the application and the user, then the
    // server starts on it, and the client comes last because it needs the port the server reports.
    void SetUp() override
    {
        const std::string db = "sqlite:" + (folder.Path() / "portal.db").string();
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the tool is told to read it.
        std::ofstream(folder.Path() / "signing-value") << PortalClient::signingValue << "\n";
        // The name and the slot limit given here come back in the application configuration that
        // the first test checks.
        const ToolResult app =
            RunTool({"app", "add", "--db", db, "--uuid", kTestUuid, "--name", "Chalice", "--version", "0.1",
                     "--max-slots", "3", "--signing-value-file", (folder.Path() / "signing-value").string()});
        // A failed assertion in SetUp also keeps the test body from running, and the tool's error
        // text explains why.
        ASSERT_EQ(app.exitCode, 0) << app.err;
        // The password is passed apart from the argument list, as a line ending in a newline.
        const ToolResult user =
            RunTool({"user", "add", "--db", db, "--nick", kNick, "--gender", "male"}, std::string(kPassword) + "\n");
        ASSERT_EQ(user.exitCode, 0) << user.err;
        server = std::make_unique<ServerProcess>(db, std::vector<std::string>{"--quiet"}, folder.Path() / "log");
        client = std::make_unique<PortalClient>("127.0.0.1:" + std::to_string(server->Port()));
    }

    // A login needs a token, so one is created first. The outcome of the login itself is not
    // checked here: a caller that depends on it must look at UserLogged, and a failed assertion in
    // here only leaves this helper.
    void LogIn(const char* password = kPassword)
    {
        RestAPI::tokenService->CreateToken(RestAPI::Uuid());
        ASSERT_EQ(client->Await(client->createToken).eventStatus, CallStatus::OK);
        RestAPI::tokenService->Login({kNick, password}, RestAPI::Token());
        client->Await(client->login);
    }
};

// One long session whose steps build on each other: the token serves each later call, the login
// opens the slots and the ranking, and the configuration supplies the ticket that signs the
// increment. Each step starts a call and then awaits its event.
TEST_F(PortalServerTest, AGamesWholeSequenceComesBackOkWithItsStateChanges)
{
    RestAPI::tokenService->CreateToken(RestAPI::Uuid());
    const auto created = client->Await(client->createToken);
    EXPECT_EQ(created.eventStatus, CallStatus::OK);
    EXPECT_EQ(created.status, "");
    EXPECT_EQ(created.code, 200);
    EXPECT_EQ(created.error, "");
    EXPECT_FALSE(created.token.empty());
    // The client has stored the new token by the time the event is awaited, so later calls can
    // read it from RestAPI.
    EXPECT_EQ(RestAPI::Token(), created.token);

    RestAPI::tokenService->GetStatus(RestAPI::Token());
    EXPECT_EQ(client->Await(client->getStatus).status, "alive");

    RestAPI::tokenService->Login({kNick, kPassword}, RestAPI::Token());
    const auto login = client->Await(client->login);
    EXPECT_EQ(login.eventStatus, CallStatus::OK);
    EXPECT_EQ(login.status, "success");
    // A successful login changes three things: the logged flag, the stored credentials and the
    // user name shown on the root.
    EXPECT_TRUE(RestAPI::UserLogged);
    EXPECT_EQ(RestAPI::Credentials(), (Data::Credentials{kNick, kPassword}));
    EXPECT_EQ(client->root->userEditor, kNick);

    RestAPI::appConfigService->GetAppConfig(RestAPI::Token());
    const auto config = client->Await(client->getAppConfig);
    EXPECT_EQ(config.eventStatus, CallStatus::OK);
    EXPECT_EQ(config.applicationName, "Chalice");
    EXPECT_EQ(config.saveStateMaxSlots, 3);
    EXPECT_EQ(config.playerName, kNick);
    EXPECT_EQ(config.playerGender, "male");
    EXPECT_TRUE(config.playerLogged);
    EXPECT_EQ(config.token, RestAPI::Token());
    // The ticket from the reply is kept by the client, and the counter increment further down
    // depends on it.
    EXPECT_EQ(RestAPI::SessionTicket, config.sessionTicket);
    EXPECT_NE(config.config.find("\"bodies\""), std::string::npos);

    RestAPI::serverStatusService->GetServerStatus(RestAPI::Token());
    const auto status = client->Await(client->getServerStatus);
    EXPECT_EQ(status.eventStatus, CallStatus::OK);
    const auto now =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    // The server's time is in milliseconds since the epoch and may differ from the local clock by
    // a minute. The values fit a double exactly, so the cast loses nothing.
    EXPECT_NEAR(static_cast<double>(status.milliseconds), static_cast<double>(now), 60'000.0);
    EXPECT_GE(status.dateTime.year, 2024);

    // Czech text survives a save and a load; the slot list shows the metadata.
    RestAPI::appStateService->SaveAppState(0, "metadata", Data::StateData{"state name", kCzech}, RestAPI::Token());
    EXPECT_EQ(client->Await(client->saveAppState).eventStatus, CallStatus::OK);
    RestAPI::appStateService->GetAppStates(RestAPI::Token());
    const auto slots = client->Await(client->getAppStates);
    EXPECT_EQ(slots.eventStatus, CallStatus::OK);
    // The list holds the slot number and its metadata, not the saved state, which has to be loaded
    // separately.
    EXPECT_EQ(slots.slots, (std::vector<Data::SlotMetadata>{{0, "metadata"}}));
    RestAPI::appStateService->LoadAppState(0, "state name", RestAPI::Token());
    const auto loaded = client->Await(client->loadAppState);
    EXPECT_EQ(loaded.eventStatus, CallStatus::OK);
    EXPECT_EQ(loaded.state, kCzech);
    RestAPI::appStateService->RemoveAppState(0, RestAPI::Token());
    EXPECT_EQ(client->Await(client->removeAppState).eventStatus, CallStatus::OK);
    // Loading an emptied slot is an error, and the state is absent rather than an empty string.
    RestAPI::appStateService->LoadAppState(0, "state name", RestAPI::Token());
    const auto afterRemove = client->Await(client->loadAppState);
    EXPECT_EQ(afterRemove.eventStatus, CallStatus::ERROR);
    EXPECT_EQ(afterRemove.status, "ERROR");
    EXPECT_FALSE(afterRemove.state);

    RestAPI::rankingService->GetRanking(RestAPI::Token());
    EXPECT_EQ(client->Await(client->getRanking).eventStatus, CallStatus::OK);
    RestAPI::rankingService->SaveRank(1, 1419, RestAPI::Token());
    const auto rank = client->Await(client->saveRank);
    EXPECT_EQ(rank.eventStatus, CallStatus::OK);
    EXPECT_EQ(rank.credit, 1419);

    // The increment is signed with the session ticket of the app configuration above.
    RestAPI::metricService->GetCounter("wins", RestAPI::Token());
    const auto before = client->Await(client->getCounter);
    EXPECT_EQ(before.eventStatus, CallStatus::OK);
    EXPECT_EQ(before.key, "wins");
    // The capture starts just before the increment, so the one Info line counted below belongs to
    // that call alone.
    engine::LogCapture capture;
    RestAPI::metricService->IncrementCounter("wins", 3, RestAPI::Token());
    EXPECT_EQ(client->Await(client->incrementCounter).eventStatus, CallStatus::OK);
    EXPECT_EQ(capture.Texts(engine::LogLevel::Info).size(), 1u); // the service's code text
    // The signing value must not show up in any captured line, whatever its level.
    for (const auto& line : capture.Lines())
        EXPECT_EQ(line.text.find(std::to_string(PortalClient::signingValue)), std::string::npos) << line.text;
    RestAPI::metricService->GetCounter("wins", RestAPI::Token());
    // Compared with the count read earlier, so the test does not rely on the counter starting at
    // zero.
    EXPECT_EQ(client->Await(client->getCounter).count, before.count + 3);

    RestAPI::tokenService->KillToken(RestAPI::Token());
    const auto killed = client->Await(client->killToken);
    EXPECT_EQ(killed.eventStatus, CallStatus::OK);
    EXPECT_EQ(killed.status, "killed");
    EXPECT_FALSE(RestAPI::Token().empty()); // only "noaction" clears it
}

TEST_F(PortalServerTest, FailedTokenCallsClearTheTokenAndAFailedLoginLogsOut)
{
    LogIn();
    // LogIn does not report a failed login, so it is checked here; otherwise the logout below
    // would prove nothing.
    ASSERT_TRUE(RestAPI::UserLogged);
    // A copy, because the calls below clear the client's own token while the test goes on using
    // this one.
    const std::string token = RestAPI::Token();

    // A wrong password logs the user out on the client and empties the credentials, but the token
    // stays alive on the server: the first kill below still succeeds.
    RestAPI::tokenService->Login({kNick, "wrong"}, token);
    const auto failed = client->Await(client->login);
    EXPECT_EQ(failed.eventStatus, CallStatus::ERROR);
    EXPECT_EQ(failed.status, "fail");
    EXPECT_FALSE(RestAPI::UserLogged);
    EXPECT_EQ(RestAPI::Credentials(), Data::Credentials{});
    EXPECT_EQ(client->root->userEditor, "");

    RestAPI::tokenService->KillToken(token);
    EXPECT_EQ(client->Await(client->killToken).status, "killed");
    // Killing the same token again finds nothing to do. The server answers "noaction", and that
    // error clears the stored token, which a successful kill leaves in place.
    RestAPI::tokenService->KillToken(token);
    const auto noaction = client->Await(client->killToken);
    EXPECT_EQ(noaction.eventStatus, CallStatus::ERROR);
    EXPECT_EQ(noaction.status, "noaction");
    EXPECT_EQ(RestAPI::Token(), "");

    // The dead token is put back so that the status call has something to clear.
    RestAPI::SetToken(token);
    RestAPI::tokenService->GetStatus(token);
    const auto dead = client->Await(client->getStatus);
    EXPECT_EQ(dead.eventStatus, CallStatus::ERROR);
    EXPECT_EQ(dead.status, "dead");
    EXPECT_EQ(RestAPI::Token(), "");

    // A dead token's configuration fails and leaves the session ticket alone.
    RestAPI::SessionTicket = 77;
    RestAPI::appConfigService->GetAppConfig(token);
    const auto config = client->Await(client->getAppConfig);
    EXPECT_EQ(config.eventStatus, CallStatus::ERROR);
    EXPECT_EQ(config.status, "ERROR");
    EXPECT_EQ(RestAPI::SessionTicket, 77);

    // A UUID the server does not know. Uuid() reads this field, so the next CreateToken sends it.
    client->root->uuidEditor = "00000000-0000-0000-0000-000000000000";
    // Without a token stored beforehand, the empty one at the end would not show that the failed
    // reply cleared it.
    RestAPI::SetToken("kept until the reply");
    RestAPI::tokenService->CreateToken(RestAPI::Uuid());
    const auto unknown = client->Await(client->createToken);
    EXPECT_EQ(unknown.eventStatus, CallStatus::ERROR);
    EXPECT_EQ(unknown.status, "Application with given UUID not found!");
    EXPECT_EQ(RestAPI::Token(), "");
}

// The token is valid but nobody has logged in. Refused calls must still announce, with ERROR and
// with result fields left empty or zero.
TEST_F(PortalServerTest, CallsTheServiceRefusesAnnounceErrorWithoutResults)
{
    RestAPI::tokenService->CreateToken(RestAPI::Uuid());
    client->Await(client->createToken);
    // Not logged in: the slots and the ranking refuse.
    RestAPI::appStateService->SaveAppState(0, "metadata", Data::StateData{"state name", "x"}, RestAPI::Token());
    EXPECT_EQ(client->Await(client->saveAppState).status, "ERROR");
    RestAPI::appStateService->GetAppStates(RestAPI::Token());
    const auto slots = client->Await(client->getAppStates);
    EXPECT_EQ(slots.eventStatus, CallStatus::ERROR);
    EXPECT_TRUE(slots.slots.empty());
    RestAPI::appStateService->RemoveAppState(0, RestAPI::Token());
    EXPECT_EQ(client->Await(client->removeAppState).eventStatus, CallStatus::ERROR);
    RestAPI::rankingService->SaveRank(0, 5, RestAPI::Token());
    const auto rank = client->Await(client->saveRank);
    EXPECT_EQ(rank.eventStatus, CallStatus::ERROR);
    // The credit sent was 5, so the zero shows that a refused call does not echo the request.
    EXPECT_EQ(rank.credit, 0);

    // Without the app configuration's ticket the signature is wrong.
    RestAPI::SessionTicket = 12345;
    // The ticket above is made up, since no configuration was fetched in this test, so the server
    // cannot match the signature and refuses the increment.
    RestAPI::metricService->IncrementCounter("wins", 1, RestAPI::Token());
    const auto increment = client->Await(client->incrementCounter);
    EXPECT_EQ(increment.eventStatus, CallStatus::ERROR);
    EXPECT_EQ(increment.status, "ERROR");
}

} // namespace
