// `chalice --portal-check` against a freshly started portal-server over HTTPS with its
// development certificate, and against one that has stopped.
#include "tests/server/server_process.hpp"
#include "tests/support/run_process.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using portal_test::RunTool;
using portal_test::ServerProcess;
using portal_test::TempFolder;
using portal_test::ToolResult;

// The application UUID of content/portal_deployment.json.
constexpr const char* kDeploymentUuid = "d062abba-179e-4264-b38d-c018292ba61c";
// The order is part of the test. The check prints one line per call in this order after "Init OK",
// so entry i is expected at output line i + 1, and the summary after a stopped server lists the
// names in the same order.
constexpr const char* kCalls[] = {"CreateToken",      "GetStatus",    "Login",        "GetAppConfig",
                                  "GetServerStatus",  "GetAppStates", "SaveAppState", "LoadAppState",
                                  "RemoveAppState",   "GetRanking",   "SaveRank",     "GetCounter",
                                  "IncrementCounter", "KillToken"};

// SetUp registers the application and the user and makes the certificate before it starts the
// server, which is given all three. The folder is declared before the server, so the server object
// is destroyed first, while its database and log still have their folder.
struct PortalCheck : ::testing::Test
{
    TempFolder folder;
    std::unique_ptr<ServerProcess> server;

    void SetUp() override
    {
        const std::string db = "sqlite:" + (folder.Path() / "portal.db").string();
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the tool reads it. The number must equal the one Check puts in
        // CHALICE_PORTAL_SIGNING_VALUE.
        std::ofstream(folder.Path() / "signing-value") << "-424242\n";
        ASSERT_EQ(RunTool({"app", "add", "--db", db, "--uuid", kDeploymentUuid, "--name", "Chalice", "--version", "0.1",
                           "--max-slots", "1", "--signing-value-file", (folder.Path() / "signing-value").string()})
                      .exitCode,
                  0);
        ASSERT_EQ(RunTool({"user", "add", "--db", db, "--nick", "honza"}, "Kalich-1419\n").exitCode, 0);
        const ToolResult cert = RunTool({"dev-cert", "--out", (folder.Path() / "certs").string()});
        ASSERT_EQ(cert.exitCode, 0) << cert.err;
        // Port 0 lets the system pick a free port, so Check has to ask server->Port() for the real
        // one.
        server = std::make_unique<ServerProcess>(
            std::vector<std::string>{"serve", "--db", db, "--listen", "127.0.0.1:0", "--quiet", "--tls-cert",
                                     (folder.Path() / "certs/cert.pem").string(), "--tls-key",
                                     (folder.Path() / "certs/key.pem").string()},
            folder.Path() / "server.log");
    }

    // The password reaches the game on standard input and the signing value in its environment,
    // which is why a shell runs the command. Values stand in single quotes, so a password must not
    // contain one.
    test_support::ProcessResult Check(const std::string& password)
    {
        std::ostringstream command;
        command << "printf '%s\\n' '" << password << "' | CHALICE_PORTAL_SIGNING_VALUE=-424242 '" << CHALICE_EXECUTABLE
                << "' --portal-check --portal-host 127.0.0.1:" << server->Port() << " --portal-ca '"
                << (folder.Path() / "certs/cert.pem").string() << "' --portal-user honza";
        // A pipeline returns the status of its last command, so exitCode is the game's and not
        // that of printf.
        return test_support::RunProcess("/bin/sh", {"-c", command.str()}, 120);
    }
};

// A final newline adds no empty entry, so back() is the last printed line. Empty text gives an
// empty vector.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST_F(PortalCheck, PassesAgainstARunningServerOverHttpsAndFailsCleanlyOnceItStops)
{
    const auto ok = Check("Kalich-1419");
    EXPECT_EQ(ok.exitCode, 0) << ok.out << ok.err;
    const auto lines = Lines(ok.out);
    // One line for Init, fourteen for the calls and one for the summary. This is an ASSERT because
    // the indexes below rely on the count.
    ASSERT_EQ(lines.size(), 16u) << ok.out;
    EXPECT_EQ(lines[0], "Init OK");
    // rfind with position 0 returns 0 only when the line begins with the given text, such as
    // "GetStatus OK" and the opening quote.
    for (std::size_t i = 0; i < std::size(kCalls); ++i)
        EXPECT_EQ(lines[i + 1].rfind(std::string(kCalls[i]) + " OK \"", 0), 0u) << lines[i + 1];
    EXPECT_EQ(lines[3], "Login OK \"success\"");
    EXPECT_EQ(lines.back(), "portal check: every call came back OK");
    EXPECT_EQ(ok.err.find("424242"), std::string::npos) << "the signing value must not be logged";

    // The server still answers here, so a bad password shows as ERROR with a reply, while the
    // stopped server below gives NETWORK_ERROR.
    const auto wrong = Check("wrong");
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_NE(wrong.out.find("Login ERROR \"fail\""), std::string::npos) << wrong.out;

    server->Terminate();
    const auto stopped = Check("Kalich-1419");
    EXPECT_EQ(stopped.exitCode, 1) << stopped.out;
    std::string failed = "portal check: 14 call(s) failed:";
    for (const char* call : kCalls)
    {
        failed += std::string(" ") + call;
        EXPECT_NE(stopped.out.find(std::string(call) + " NETWORK_ERROR"), std::string::npos) << call;
    }
    EXPECT_EQ(Lines(stopped.out).back(), failed);
}

// Exit code 2 marks options that are refused, as opposed to 1 for calls that failed. No server is
// started for these three runs.
TEST(PortalCheckOptions, PlainHttpOnlyForALoopbackHostAndTheCheckNeedsAUser)
{
    const auto plain =
        test_support::RunProcess(CHALICE_EXECUTABLE, {"--portal-check", "--portal-host", "portal.example:80",
                                                      "--portal-plain-http", "--portal-user", "honza"});
    EXPECT_EQ(plain.exitCode, 2);
    EXPECT_NE(plain.err.find("loopback"), std::string::npos) << plain.err;
    const auto noUser = test_support::RunProcess(CHALICE_EXECUTABLE, {"--portal-check"});
    EXPECT_EQ(noUser.exitCode, 2);
    const auto badHost = test_support::RunProcess(CHALICE_EXECUTABLE, {"--portal-host", "a b:1", "--headless"});
    EXPECT_EQ(badHost.exitCode, 2);
}

} // namespace
