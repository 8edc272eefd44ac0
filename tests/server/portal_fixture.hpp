/*
 * Gives each server test its own database, registered application and user, running server and
 * connected client. SetUp builds these in order, since the command line tool must fill the
 * database before the server is started on it. Suites derive from the fixture, may override the
 * server's arguments, and are instantiated for both database kinds by the macro at the end.
 */
#pragma once

#include "tests/server/portal_client.hpp"
#include "tests/server/server_process.hpp"
#include "tests/server/test_database.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <memory>

namespace portal_test {

inline constexpr const char* kAppUuid = "6f1c2a3b-4d5e-4f60-8a9b-0c1d2e3f4a5b";
inline constexpr const char* kNick = "honza";
inline constexpr const char* kGender = "male";
inline constexpr const char* kPassword = "Kalich-1419";
// SetUp registers the application with this value and tests compute signatures from it, so both
// sides must use the same constant.
inline constexpr std::int32_t kSigningValue = 1234567;
inline constexpr int kMaxSlots = 3;

/// A database with one application (signing value kSigningValue, kMaxSlots slots) and one user,
/// and a running server on it; run once per database kind.
class PortalServerTest : public ::testing::TestWithParam<Backend>
{
  protected:
    void SetUp() override
    {
        std::string why;
        database_ = TestDatabase::Create(GetParam(), folder_.Path(), why);
        PORTAL_REQUIRE_DATABASE(database_, why);
        const std::filesystem::path signingFile = folder_.Path() / "signing-value";
        // The temporary stream closes at the end of this statement, so the value is on disk before
        // the tool opens the file.
        std::ofstream(signingFile) << kSigningValue << "\n";
        const ToolResult app =
            RunTool({"app", "add", "--db", Url(), "--uuid", kAppUuid, "--name", "Kalich", "--version", "2.1",
                     "--max-slots", std::to_string(kMaxSlots), "--signing-value-file", signingFile.string()});
        ASSERT_EQ(app.exitCode, 0) << app.err;
        // The password goes in through standard input, ended by a newline, and not as an argument.
        const ToolResult user = RunTool({"user", "add", "--db", Url(), "--nick", kNick, "--gender", kGender},
                                        std::string(kPassword) + "\n");
        ASSERT_EQ(user.exitCode, 0) << user.err;
        StartServer(ExtraServerArguments());
    }

    virtual std::vector<std::string> ExtraServerArguments() const { return {"--db-pool", "4", "--threads", "16"}; }

    // May be called again to replace the server. The new process starts before the old one is
    // stopped, and the client must be rebuilt because the port changes.
    void StartServer(const std::vector<std::string>& arguments)
    {
        server_ = std::make_unique<ServerProcess>(Url(), arguments, folder_.Path() / "server.log");
        client_ = std::make_unique<PortalClient>(server_->Port());
    }

    const std::string& Url() const { return database_->Url(); }

    /// A token with kNick logged in.
    std::string LoggedInToken()
    {
        const std::string token = client_->CreateToken(kAppUuid);
        // EXPECT and not ASSERT, because ASSERT needs a function that returns void.
        EXPECT_EQ(client_->Login(token, kNick, kPassword), "success");
        return token;
    }

    // Members are destroyed in reverse order: the client goes first, then the server stops, then
    // the database object goes, and last the folder that holds the log and signing file.
    TempFolder folder_;
    std::unique_ptr<TestDatabase> database_;
    std::unique_ptr<ServerProcess> server_;
    std::unique_ptr<PortalClient> client_;
};

// GoogleTest appends this to the test name, so it must be unique and made of letters, digits or
// underscores.
inline std::string ParamName(const ::testing::TestParamInfo<Backend>& info)
{
    return BackendName(info.param);
}

/// Decodes standard Base64; throws on a character outside the alphabet.
std::string DecodeBase64(const std::string& text);

} // namespace portal_test

#define PORTAL_INSTANTIATE(Suite)                                                                                      \
    INSTANTIATE_TEST_SUITE_P(Databases, Suite,                                                                         \
                             ::testing::Values(::portal_test::Backend::Sqlite, ::portal_test::Backend::Postgres),      \
                             ::portal_test::ParamName)
