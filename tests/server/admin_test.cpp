/*
 * Runs the portal's command-line tool as an administrator would and checks its exit codes, its
 * output and the servers it starts. RunTool() runs one subcommand to its end, while ServerProcess
 * keeps a serving instance alive for HTTP calls. What the tool writes is then checked from the
 * other side, through a listing, a client call or the log. The tests work on the fixture's
 * database through Url(), or name it in a configuration file.
 */
#include "tests/server/portal_fixture.hpp"

#include <httplib.h>
#include <sys/stat.h>

namespace portal_test {
namespace {

using AdminTest = PortalServerTest;

// The names that must appear are checked along with the secrets that must not, since an empty
// listing would pass the second kind of check by itself.
TEST_P(AdminTest, ListingsShowNeitherPasswordHashesNorSigningValues)
{
    const ToolResult apps = RunTool({"app", "list", "--db", Url()});
    ASSERT_EQ(apps.exitCode, 0) << apps.err;
    EXPECT_NE(apps.out.find(kAppUuid), std::string::npos);
    EXPECT_NE(apps.out.find("Kalich"), std::string::npos);
    EXPECT_EQ(apps.out.find(std::to_string(kSigningValue)), std::string::npos);
    const ToolResult users = RunTool({"user", "list", "--db", Url()});
    ASSERT_EQ(users.exitCode, 0) << users.err;
    EXPECT_NE(users.out.find(kNick), std::string::npos);
    // Encoded Argon2 hashes carry the algorithm's name in their text, so this finds a hash without
    // knowing its value.
    EXPECT_EQ(users.out.find("argon2"), std::string::npos);
    EXPECT_EQ(users.out.find(kPassword), std::string::npos);
}

TEST_P(AdminTest, BadAdministrationRequestsFailWithAMessage)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> arguments;
        // Text fed to the tool, from which user add takes the password as a line.
        std::string input;
    };
    // No password means no line at all, an empty password means a line with nothing in it; both
    // are refused. The duplicates clash with the nick and the application that the fixture already
    // has.
    const std::vector<Case> cases = {
        {"duplicate nick", {"user", "add", "--db", Url(), "--nick", kNick}, "other\n"},
        {"no password", {"user", "add", "--db", Url(), "--nick", "new"}, ""},
        {"empty password", {"user", "add", "--db", Url(), "--nick", "new"}, "\n"},
        {"duplicate application", {"app", "add", "--db", Url(), "--uuid", kAppUuid, "--name", "again"}, ""},
        {"bad UUID", {"app", "add", "--db", Url(), "--uuid", "12345", "--name", "x"}, ""},
        {"too many slots",
         {"app", "add", "--db", Url(), "--uuid", "11111111-2222-3333-4444-555555555555", "--name", "x", "--max-slots",
          "0"},
         ""},
        {"unknown database kind", {"app", "list", "--db", "mysql://x"}, ""},
        {"no subcommand", {}, ""},
    };
    for (const Case& c : cases)
    {
        const ToolResult result = RunTool(c.arguments, c.input);
        EXPECT_NE(result.exitCode, 0) << c.what;
        EXPECT_FALSE(result.err.empty()) << c.what;
    }
    // The two refused passwords were for the nick "new", so finding it here would mean that a
    // failed command had still created the user.
    const ToolResult users = RunTool({"user", "list", "--db", Url()});
    EXPECT_EQ(users.out.find("new"), std::string::npos);
}

TEST_P(AdminTest, AGeneratedSigningValueIsPrintedOnceAndWorks)
{
    const std::string uuid = "22222222-3333-4444-5555-666666666666";
    const ToolResult added = RunTool({"app", "add", "--db", Url(), "--uuid", uuid, "--name", "generated"});
    ASSERT_EQ(added.exitCode, 0) << added.err;
    // The value follows the last ": " of the output, so the search runs from the end and earlier
    // colons do no harm.
    const std::size_t colon = added.out.rfind(": ");
    ASSERT_NE(colon, std::string::npos) << added.out;
    const std::int32_t signing = std::stoi(added.out.substr(colon + 2));
    const std::string token = client_->CreateToken(uuid);
    const std::int32_t ticket =
        client_->Call("AppConfig", "getAppConfig", {{"token", token}}).data["flashvars"]["sessionTicket"];
    // The signature is (signing value XOR session ticket) + increment, here with an increment of
    // 1: a signing value of 12 and a ticket of 10 give 6, then 7. The sum is done unsigned because
    // it may wrap, which is undefined for signed integers.
    const auto signature =
        static_cast<std::int32_t>((static_cast<std::uint32_t>(signing) ^ static_cast<std::uint32_t>(ticket)) + 1u);
    // OK shows that the server holds the very value that was printed, as another one would give a
    // different signature.
    EXPECT_EQ(client_
                  ->Call("Metric", "incrementCounter",
                         {{"key", "k"}, {"increment", 1}, {"signature", signature}, {"token", token}})
                  .data["status"],
              "OK");
}

// Goes through a failed login, a successful one and a counter call with a made-up signature, so
// that both the good and the bad paths had a chance to log what they were given.
TEST_P(AdminTest, TheLogHoldsNoSecrets)
{
    const std::string token = client_->CreateToken(kAppUuid);
    client_->Login(token, kNick, "wrong password text");
    client_->Login(token, kNick, kPassword);
    client_->Call("Metric", "incrementCounter", {{"key", "k"}, {"increment", 1}, {"signature", 99}, {"token", token}});
    // The server is stopped first so that the log is complete, and the "stopped" line proves that
    // there is a text to search.
    EXPECT_EQ(server_->Terminate(), 0);
    const std::string log = server_->Log();
    EXPECT_NE(log.find("stopped"), std::string::npos) << log;
    for (const std::string& secret :
         std::vector<std::string>{token, std::string(kPassword), std::string("wrong password text"),
                                  std::to_string(kSigningValue), std::string(":ci@")})
        EXPECT_EQ(log.find(secret), std::string::npos) << "log line with a secret: " << log;
}

TEST_P(AdminTest, ServingOverTlsWithADevelopmentCertificate)
{
    const std::filesystem::path certs = folder_.Path() / "certs";
    const ToolResult made = RunTool({"dev-cert", "--out", certs.string()});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    // The word struct is needed because stat is also the name of the function called below; the
    // empty braces zero the fields.
    struct stat keyStat
    {
    };
    ASSERT_EQ(stat((certs / "key.pem").c_str(), &keyStat), 0);
    // The mask drops the file type bits and leaves the permissions: the private key is readable
    // and writable by its owner alone.
    EXPECT_EQ(keyStat.st_mode & 0777, 0600u);
    EXPECT_NE(RunTool({"dev-cert", "--out", certs.string()}).exitCode, 0) << "existing files are kept";

    ServerProcess tls(Url(), {"--tls-cert", (certs / "cert.pem").string(), "--tls-key", (certs / "key.pem").string()},
                      folder_.Path() / "tls.log");
    // rfind with position 0 can match only at the start, so this tests a prefix; the port after it
    // varies.
    EXPECT_EQ(tls.ReadyLine().rfind("portal-server ready on https://", 0), 0u) << tls.ReadyLine();
    httplib::SSLClient client("127.0.0.1", tls.Port());
    // The development certificate is its own trust root here. Verification stays on, so the
    // handshake fails if the certificate does not hold for 127.0.0.1.
    client.set_ca_cert_path((certs / "cert.pem").c_str());
    client.enable_server_certificate_verification(true);
    auto result = client.Post("/rest/ServerStatus/amfJson", ClientEnvelope("getServerStatus", R"({"token":""})"),
                              "application/json");
    ASSERT_TRUE(result) << httplib::to_string(result.error());
    EXPECT_EQ(result->status, 200);
    EXPECT_NE(result->body.find("\"OK\""), std::string::npos);

    httplib::Client plain("127.0.0.1", tls.Port());
    // The result is false only when no HTTP response arrives at all; an error status would still
    // count as a result.
    EXPECT_FALSE(plain.Post("/rest/ServerStatus/amfJson", ClientEnvelope("getServerStatus", "{}"), "application/json"));
}

TEST_P(AdminTest, PlainHttpIsRefusedOffLoopbackAndBadListenAddressesAreRefused)
{
    std::string err;
    EXPECT_EQ(RunServeExpectingRefusal({"--db", Url(), "--listen", "0.0.0.0:0"}, err), 2);
    EXPECT_NE(err.find("loopback"), std::string::npos) << err;
    for (const std::string& listen : std::vector<std::string>{"127.0.0.1", "127.0.0.1:99999", ":80", "127.0.0.1:x"})
        EXPECT_NE(RunServeExpectingRefusal({"--db", Url(), "--listen", listen}, err), 0) << listen;
}

TEST_P(AdminTest, OptionsComeFromAConfigurationFile)
{
    const std::filesystem::path config = folder_.Path() / "portal.toml";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // tool reads it. The database is a top-level key that other subcommands use too; listen and
    // threads belong to serve.
    std::ofstream(config) << "db = \"" << Url() << "\"\n[serve]\nlisten = \"127.0.0.1:0\"\nthreads = 8\n";
    // The [serve] section does not turn other subcommands into serve.
    const ToolResult listed = RunTool({"--config", config.string(), "app", "list"});
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    EXPECT_NE(listed.out.find(kAppUuid), std::string::npos) << listed.out;
    ServerProcess configured(std::vector<std::string>{"--config", config.string(), "serve"},
                             folder_.Path() / "configured.log");
    PortalClient client(configured.Port());
    // The token proves that the server uses the database named in the file.
    EXPECT_FALSE(client.CreateToken(kAppUuid).empty());

    // A bad value in the file is refused like one on the command line.
    std::ofstream(config, std::ios::app) << "token-idle-seconds = \"not a number\"\n";
    // The appended line falls under [serve], the last section in the file, and the message must
    // name the key so that the administrator can find it.
    const ToolResult refused = RunTool({"--config", config.string(), "serve"});
    EXPECT_NE(refused.exitCode, 0);
    EXPECT_NE(refused.err.find("token-idle-seconds"), std::string::npos) << refused.err;
}

// TEST_P only registers a pattern; without an instantiation none of the tests above would run.
PORTAL_INSTANTIATE(AdminTest);

} // namespace
} // namespace portal_test
