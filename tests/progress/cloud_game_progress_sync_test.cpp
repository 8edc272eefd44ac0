// The cloud progress store against portal-server on 127.0.0.1, logged in through the real overlay
// with remembered credentials.
#include "portal/net/events/app_state_events.hpp"
#include "portal/net/rest_api.hpp"
#include "portal/shell/quibo.hpp"
#include "portal/shell/settings/local_storage.hpp"
#include "progress/cloud_game_progress_sync.hpp"
#include "tests/portal_shell/shell_fixture.hpp"

#include <gtest/gtest.h>
#include <optional>

namespace {

using namespace shell_test;
using Zelvor::Network::RestAPI;

constexpr const char* kProgress = R"({"_pf":2,"_rcli":3,"_as":[1],"_lwsaa":[2]})";

struct CloudProgress : ::testing::Test
{
    PortalServer server;
    std::unique_ptr<ShellGame> shell;
    CloudGameProgressSync store;

    void SetUp() override
    {
        ShellGame::Options options;
        options.portalHost = server.Host();
        shell = std::make_unique<ShellGame>(options);
        Zelvor::Settings::LocalStorage::SaveCredentials({kNick, kPassword});
        shell->Load("1 Home");
        ASSERT_TRUE(shell->StepUntil([] { return RestAPI::UserLogged; }));
    }
    std::size_t Logged(const std::string& text) const
    {
        std::size_t count = 0;
        for (const std::string& line : shell->log.Texts(engine::LogLevel::Info))
            count += line.find(text) != std::string::npos ? 1 : 0;
        return count;
    }
    /// The answer of one load, waited for.
    std::optional<std::string> LoadAnswer()
    {
        std::optional<std::string> answer;
        store.LoadSerializedProgress([&answer](const std::string& text) { answer = text; });
        EXPECT_TRUE(shell->StepUntil([&answer] { return answer.has_value(); }));
        return answer;
    }
    /// A new server process on the same database (the old one stopped), and the client pointed at it.
    void RestartServer()
    {
        const std::string db = "sqlite:" + (server.folder.Path() / "portal.db").string();
        server.server = std::make_unique<portal_test::ServerProcess>(db, std::vector<std::string>{"--quiet"},
                                                                     server.folder.Path() / "log2");
        Zelvor::Quibo::restApi()->hostOverride = server.Host();
    }
};

TEST_F(CloudProgress, ASavedTextComesBackAndAFailedSaveLeavesTheLastGoodSlot)
{
    EXPECT_EQ(LoadAnswer(), "") << "nothing is stored yet";
    EXPECT_EQ(Logged("response.state is empty!"), 1u);

    store.SaveSerializedProgress(kProgress);
    ASSERT_TRUE(shell->StepUntil([&] { return Logged("AppState: SaveAppStateHandler eventStatus: OK") == 1; }));
    EXPECT_EQ(LoadAnswer(), kProgress);
    EXPECT_EQ(Logged(std::string("response.state=") + kProgress), 1u);

    // The portal goes away: the save is only logged, a load reads as nothing stored, the game goes on.
    server.Stop();
    store.SaveSerializedProgress(R"({"_pf":1,"_rcli":9,"_as":[],"_lwsaa":[]})");
    ASSERT_TRUE(shell->StepUntil([&] { return Logged("SaveAppStateHandler eventStatus: NETWORK_ERROR") == 1; }));
    EXPECT_EQ(LoadAnswer(), "");
    EXPECT_TRUE(Logged("LoadAppStateHandler eventStatus: NETWORK_ERROR") == 1);

    RestartServer();
    EXPECT_EQ(LoadAnswer(), kProgress) << "the slot still holds the last text the portal accepted";

    // The removal is not listened for; a later load finds the slot empty.
    store.ClearSavedProgress();
    EXPECT_EQ(Logged("AppState: RemoveAppState()"), 1u);
    shell->StepUntil([] { return false; }, 0.3);
    EXPECT_EQ(LoadAnswer(), "");
}

TEST_F(CloudProgress, TwoSavesInFlightLogOnlyTheFirstAnswerAndLeaveNoListener)
{
    store.SaveSerializedProgress(kProgress);
    store.SaveSerializedProgress(kProgress);
    ASSERT_TRUE(shell->StepUntil([&] { return Logged("SaveAppStateHandler eventStatus: ") == 1; }));
    // A load sent after both saves answers after them on this loopback server.
    EXPECT_EQ(LoadAnswer(), kProgress);
    shell->StepUntil([] { return false; }, 0.3);
    EXPECT_EQ(Logged("SaveAppStateHandler eventStatus: "), 1u);
    EXPECT_EQ(Zelvor::Network::Events::AppState_SaveAppStateEvent::ListenerCount(
                  Zelvor::Network::Events::AppState_SaveAppStateEvent::Type::SAVE_APP_STATE),
              0u);
}

TEST_F(CloudProgress, LoggedOutNothingIsSentAndALoadAnswersAtOnce)
{
    RestAPI::UserLogged = false;
    store.SaveSerializedProgress(kProgress);
    store.ClearSavedProgress();
    std::optional<std::string> answer;
    store.LoadSerializedProgress([&answer](const std::string& text) { answer = text; });
    EXPECT_EQ(answer, "") << "answered before the call returned";
    RestAPI::UserLogged = true;
    EXPECT_EQ(LoadAnswer(), "") << "the save sent nothing";
    EXPECT_EQ(Logged("SaveAppStateHandler"), 0u);
    EXPECT_EQ(Logged("RemoveAppState"), 0u);
}

} // namespace
