// The settings overlay, the host and the Director in scenes of their own, against portal-server on
// 127.0.0.1: automatic and manual logins, logout, the faults a player meets, the remembered credentials.
#include "engine/platform/url_opener.hpp"
#include "engine/store/credential_store.hpp"
#include "engine/store/settings_store.hpp"
#include "engine/ui/ui_image.hpp"
#include "engine/ui/ui_text.hpp"
#include "portal/net/rest_api.hpp"
#include "portal/shell/settings/local_storage.hpp"
#include "tests/portal_shell/shell_fixture.hpp"

#include <gtest/gtest.h>
#include <thread>

namespace {

using namespace shell_test;
using Zelvor::Network::RestAPI;
using Zelvor::Settings::LocalStorage;
using Zelvor::Settings::StatusButtons;
using Zelvor::Settings::StatusMenu;

using Lines = std::vector<std::string>;

std::string ShotPath(const std::string& name)
{
    std::filesystem::create_directories(SHOTS_DIR);
    return std::string(SHOTS_DIR) + "/" + name + ".png";
}

struct OverlayTest : ::testing::Test
{
    std::unique_ptr<PortalServer> server = std::make_unique<PortalServer>();
    std::unique_ptr<ShellGame> shell;

    void Start(std::function<void()> beforeHome = {})
    {
        ShellGame::Options options;
        options.portalHost = server->Host();
        shell = std::make_unique<ShellGame>(options);
        if (beforeHome) beforeHome();
        shell->Load("1 Home");
    }
    /// Waits until the overlay's running chain has given the buttons back.
    void AwaitButtons()
    {
        ASSERT_TRUE(shell->StepUntil([&] { return shell->overlay().statusButtons == StatusButtons::ENABLED; }));
    }
    void Login(const std::string& nick, const std::string& password)
    {
        shell->TypeInto("FormLogin/InputUser", nick);
        shell->TypeInto("FormLogin/InputPassword", password);
        const std::size_t before = shell->DirectorLines().size();
        shell->ClickOn("FormLogin/LoginButton");
        ASSERT_TRUE(shell->StepUntil([&] {
            return shell->DirectorLines().size() > before && shell->overlay().statusButtons == StatusButtons::ENABLED;
        }));
    }
    std::string NickShown() { return shell->OverlayPart("Menu/Nick").GetComponent<engine::UiText>()->text; }
    bool AvatarSigned()
    {
        return shell->OverlayPart("Menu/Avatar").GetComponent<engine::UiImage>()->sprite.texture ==
               shell->overlay().sprites.avatarSigned.texture;
    }
};

TEST_F(OverlayTest, RememberedCredentialsLogInAtStartAndThePanelStaysClosed)
{
    Start([] { LocalStorage::SaveCredentials({kNick, kPassword}); });
    EXPECT_EQ(shell->overlay().statusButtons, StatusButtons::DISABLED); // until the chain ends
    AwaitButtons();
    EXPECT_EQ(shell->DirectorLines(), (Lines{"TokenHandler eventStatus: OK", "LoginAutoHandler eventStatus: OK"}));
    EXPECT_TRUE(RestAPI::UserLogged);
    EXPECT_EQ(NickShown(), kNick);
    EXPECT_TRUE(AvatarSigned());
    EXPECT_EQ(shell->overlay().statusMenu, StatusMenu::CLOSED);
    EXPECT_FALSE(shell->OverlayPart("FormLogin").ActiveSelf());
}

TEST_F(OverlayTest, AWrongThenTheRightPasswordThenLogoutWithEveryEventInOrder)
{
    Start();
    AwaitButtons();
    EXPECT_EQ(shell->DirectorLines(), (Lines{"TokenHandler eventStatus: OK", "LoginAutoHandler eventStatus: ERROR"}));
    EXPECT_FALSE(AvatarSigned());
    EXPECT_EQ(NickShown(), "");

    shell->ClickOn("Menu/Button");
    ASSERT_EQ(shell->overlay().statusMenu, StatusMenu::OPENED);
    EXPECT_TRUE(shell->OverlayPart("FormLogin").ActiveInHierarchy());

    Login(kNick, "wrong");
    EXPECT_EQ(shell->overlay().ConsoleText(), kRefused);
    EXPECT_EQ(shell->overlay().statusMenu, StatusMenu::OPENED);
    EXPECT_TRUE(shell->game().SaveFrame(ShotPath("login_refused")));

    Login(kNick, kPassword);
    EXPECT_TRUE(RestAPI::UserLogged);
    EXPECT_EQ(shell->overlay().statusMenu, StatusMenu::CLOSED);
    EXPECT_EQ(NickShown(), kNick);

    shell->ClickOn("Menu/Button");
    EXPECT_TRUE(shell->OverlayPart("FormLogout").ActiveInHierarchy());
    EXPECT_EQ(shell->OverlayPart("FormLogout/User").GetComponent<engine::UiText>()->text, kNick);
    shell->game().StepFrames(1);
    EXPECT_TRUE(shell->game().SaveFrame(ShotPath("logout_form")));
    shell->ClickOn("FormLogout/LogoutButton");
    EXPECT_FALSE(RestAPI::UserLogged);
    EXPECT_TRUE(shell->OverlayPart("FormLogin").ActiveInHierarchy()); // the panel stays open
    shell->ClickOn("FormLogin/RegisterButton");

    EXPECT_EQ(shell->DirectorLines(), (Lines{
                                          "TokenHandler eventStatus: OK",
                                          "LoginAutoHandler eventStatus: ERROR",
                                          "SettingsMenuOpenHandler eventStatus: OK",
                                          "LoginManualHandler eventStatus: ERROR",
                                          "LoginManualHandler eventStatus: OK",
                                          "SettingsCloseHandler eventStatus: OK",
                                          "SettingsMenuOpenHandler eventStatus: OK",
                                          "LogoutHandler eventStatus: OK",
                                      }));
    const Lines events = shell->AnalyticsLines();
    const Lines names = {"HomeOpen",      "SettingsOpen", "SettingsLogin",  "SettingsLogin",
                         "SettingsClose", "SettingsOpen", "SettingsLogout", "SettingsRegister"};
    ASSERT_EQ(events.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_NE(events[i].find("\"event\":\"" + names[i] + "\""), std::string::npos) << events[i];
    EXPECT_EQ(events[0].find("Version"), std::string::npos); // before the host existed
    EXPECT_NE(events[1].find("\"data\":{\"Version\":\"1.0.0\"}"), std::string::npos) << events[1];
    ASSERT_EQ(engine::UrlOpener::Current()->Opened().size(), 1u);
    EXPECT_EQ(engine::UrlOpener::Current()->Opened()[0], shell->overlay().quiboUrl);

    // Logged out: nothing is remembered, and the password never reached the log or the settings file.
    EXPECT_EQ(engine::SettingsStore::Current()->Get("user"), "");
    EXPECT_FALSE(engine::CredentialStore::Current()->Has("password"));
    for (const auto& line : shell->log.Lines())
        EXPECT_EQ(line.text.find(kPassword), std::string::npos) << line.text;
}

} // namespace
