// The settings overlay, the host and the Director in scenes of their own, against portal-server on
// 127.0.0.1: automatic and manual logins, logout, the faults a player meets, the remembered credentials.
#include "engine/input/input.hpp"
#include "engine/platform/url_opener.hpp"
#include "engine/store/credential_store.hpp"
#include "engine/store/settings_store.hpp"
#include "engine/ui/ui_image.hpp"
#include "engine/ui/ui_input_field.hpp"
#include "engine/ui/ui_text.hpp"
#include "portal/net/rest_api.hpp"
#include "portal/shell/settings/local_storage.hpp"
#include "tests/portal_shell/shell_fixture.hpp"
#include "tests/support/loopback_http_server.hpp"

#include <gtest/gtest.h>
#include <thread>

namespace {

using namespace shell_test;
using Zelvor::Network::RestAPI;
using Zelvor::Settings::LocalStorage;
using Zelvor::Settings::StatusButtons;
using Zelvor::Settings::StatusMenu;

using Lines = std::vector<std::string>;

// Stands in the unnamed namespace, so a function of the same name in another test source does not
// clash with it when both are linked together.
std::string ShotPath(const std::string& name)
{
    std::filesystem::create_directories(SHOTS_DIR);
    return std::string(SHOTS_DIR) + "/" + name + ".png";
}

// Runs the shell against a server of its own for each test. Members are destroyed in reverse
// order, so the shell goes first and shuts down while its server object still exists.
struct OverlayTest : ::testing::Test
{
    std::unique_ptr<PortalServer> server = std::make_unique<PortalServer>();
    std::unique_ptr<ShellGame> shell;

    // beforeHome runs between two fixed points: the game already exists, so the settings and
    // credential stores can be filled, and Home is not loaded yet, so the automatic login will
    // find what was put there.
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
        // A failure here ends this helper only; the test itself goes on and fails at its next
        // checks.
        ASSERT_TRUE(shell->StepUntil([&] { return shell->overlay().statusButtons == StatusButtons::ENABLED; }));
    }
    // Types both fields, presses the button and waits for the answer, whether it is a login or a
    // refusal. StepUntil looks at its condition before it steps, so the wait relies on the click
    // having turned the buttons off by the time ClickOn returns.
    void Login(const std::string& nick, const std::string& password)
    {
        shell->TypeInto("FormLogin/InputUser", nick);
        shell->TypeInto("FormLogin/InputPassword", password);
        shell->ClickOn("FormLogin/LoginButton");
        ASSERT_TRUE(shell->StepUntil([&] { return shell->overlay().statusButtons == StatusButtons::ENABLED; }));
    }
    std::string NickShown() { return shell->OverlayPart("Menu/Nick").GetComponent<engine::UiText>()->text; }
    // Compares textures, which tells the signed-in avatar from whatever else the image may show.
    bool AvatarSigned()
    {
        return shell->OverlayPart("Menu/Avatar").GetComponent<engine::UiImage>()->sprite.texture ==
               shell->overlay().sprites.avatarSigned.texture;
    }
};

// The chain is a token first, then the automatic login with the stored nick and password. Success
// leaves the panel closed, so the player never sees the form.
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

// One long session on one shell, since the lists at the end check the order of all events across
// it.
TEST_F(OverlayTest, AWrongThenTheRightPasswordThenLogoutWithEveryEventInOrder)
{
    Start();
    AwaitButtons();
    // With nothing remembered the automatic login ends in ERROR, yet the buttons come back and no
    // nick is shown.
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
    // A successful login closes the panel by itself, which is the SettingsCloseHandler line
    // expected below.
    EXPECT_EQ(shell->overlay().statusMenu, StatusMenu::CLOSED);
    EXPECT_EQ(NickShown(), kNick);

    shell->ClickOn("Menu/Button");
    EXPECT_TRUE(shell->OverlayPart("FormLogout").ActiveInHierarchy());
    EXPECT_EQ(shell->OverlayPart("FormLogout/User").GetComponent<engine::UiText>()->text, kNick);
    shell->game().StepFrames(1);
    EXPECT_TRUE(shell->game().SaveFrame(ShotPath("logout_form")));
    // Checked without waiting: the login flag is cleared and the form has changed as soon as the
    // click is done.
    shell->ClickOn("FormLogout/LogoutButton");
    EXPECT_FALSE(RestAPI::UserLogged);
    EXPECT_TRUE(shell->OverlayPart("FormLogin").ActiveInHierarchy()); // the panel stays open
    shell->ClickOn("FormLogin/RegisterButton");

    // Logging out adds no SettingsCloseHandler line because the panel stays open, and the register
    // button adds no line at all; it shows in the analytics and in the recorded address instead.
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
    // SettingsLogin stands twice because the refused attempt is reported as well as the successful
    // one.
    const Lines names = {"HomeOpen",      "SettingsOpen", "SettingsLogin",  "SettingsLogin",
                         "SettingsClose", "SettingsOpen", "SettingsLogout", "SettingsRegister"};
    ASSERT_EQ(events.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_NE(events[i].find("\"event\":\"" + names[i] + "\""), std::string::npos) << events[i];
    EXPECT_EQ(events[0].find("Version"), std::string::npos); // before the host existed
    EXPECT_NE(events[1].find("\"data\":{\"Version\":\"1.0.0\"}"), std::string::npos) << events[1];
    // The fixture has the opener record addresses, so the register button can be pressed without
    // starting a browser.
    ASSERT_EQ(engine::UrlOpener::Current()->Opened().size(), 1u);
    EXPECT_EQ(engine::UrlOpener::Current()->Opened()[0], shell->overlay().quiboUrl);

    // Logged out: nothing is remembered, and the password never reached the log or the settings file.
    EXPECT_EQ(engine::SettingsStore::Current()->Get("user"), "");
    EXPECT_FALSE(engine::CredentialStore::Current()->Has("password"));
    for (const auto& line : shell->log.Lines())
        EXPECT_EQ(line.text.find(kPassword), std::string::npos) << line.text;
}

TEST_F(OverlayTest, EnterInEitherFieldSubmitsTheLoginForm)
{
    for (const char* field : {"FormLogin/InputPassword", "FormLogin/InputUser"})
    {
        SCOPED_TRACE(field);
        server = std::make_unique<PortalServer>();
        Start();
        AwaitButtons();
        shell->ClickOn("Menu/Button");
        ASSERT_EQ(shell->overlay().statusMenu, StatusMenu::OPENED);
        shell->TypeInto("FormLogin/InputUser", kNick);
        shell->TypeInto("FormLogin/InputPassword", kPassword);
        shell->ClickOn(field); // the focus where the player pressed Enter
        shell->game().PressKey(engine::Key::Enter);
        ASSERT_TRUE(shell->StepUntil([&] { return RestAPI::UserLogged; }));
        AwaitButtons();
        EXPECT_EQ(shell->overlay().statusMenu, StatusMenu::CLOSED);
        EXPECT_EQ(NickShown(), kNick);
        EXPECT_EQ(shell->DirectorLines().back(), "SettingsCloseHandler eventStatus: OK");
        shell.reset();
    }
}

TEST_F(OverlayTest, TheLogoutFormNamesThePlayerInWordsForEveryone)
{
    Start([] { LocalStorage::SaveCredentials({kNick, kPassword}); });
    AwaitButtons();
    shell->ClickOn("Menu/Button");
    ASSERT_TRUE(shell->OverlayPart("FormLogout").ActiveInHierarchy());
    std::string shown;
    for (engine::GameObject* child : shell->OverlayPart("FormLogout").Children())
        if (auto* text = child->GetComponent<engine::UiText>()) shown += text->text + "\n";
    EXPECT_NE(shown.find("Hraješ jako\n" + std::string(kNick) + "\n"), std::string::npos) << shown;
    // Czech past forms tell a boy from a girl; none may stand on the form.
    for (const char* gendered : {"přihlášen ", "přihlášena", "přihlášený"})
        EXPECT_EQ(shown.find(gendered), std::string::npos) << gendered;
}

// Writes both keys straight into the settings store, the password as plain text. After one login
// the password has to be in the credential store and gone from the settings.
TEST_F(OverlayTest, AnInstallsPlainPasswordLogsInOnceAndMovesIntoTheProtectedStore)
{
    Start([] {
        engine::SettingsStore::Current()->Set("user", kNick);
        engine::SettingsStore::Current()->Set("password", kPassword);
    });
    AwaitButtons();
    EXPECT_EQ(shell->DirectorLines().back(), "LoginAutoHandler eventStatus: OK");
    EXPECT_EQ(engine::SettingsStore::Current()->Get("password"), "");
    // Looks at the file on disk as well as the value in memory, so a password merely hidden from
    // Get would still be found.
    EXPECT_EQ(shell->SettingsFileText().find(kPassword), std::string::npos);
    EXPECT_EQ(engine::CredentialStore::Current()->Get("password"), kPassword);
}

// The server answered and refused, so the stored pair is dropped. The test with a stopped server
// shows the other side: without an answer the pair is kept.
TEST_F(OverlayTest, RefusedRememberedCredentialsAreForgotten)
{
    Start([] { LocalStorage::SaveCredentials({kNick, "stale"}); });
    AwaitButtons();
    EXPECT_EQ(shell->DirectorLines(), (Lines{"TokenHandler eventStatus: OK", "LoginAutoHandler eventStatus: ERROR"}));
    EXPECT_EQ(engine::SettingsStore::Current()->Get("user"), "");
    EXPECT_FALSE(engine::CredentialStore::Current()->Has("password"));
}

TEST_F(OverlayTest, ALockedAccountIsRefusedEvenWithTheRightPasswordAndTheFormStaysUsable)
{
    Start();
    AwaitButtons();
    shell->ClickOn("Menu/Button");
    // Ten refusals lock the account. Each round empties the fields before typing, so every attempt
    // sends the same wrong password.
    for (int attempt = 0; attempt < 10; ++attempt)
        Login(kNick, "wrong");
    Login(kNick, kPassword);
    // The right password gets the same text as a wrong one, so the player is not told that the
    // account is locked.
    EXPECT_EQ(shell->overlay().ConsoleText(), kRefused);
    EXPECT_FALSE(RestAPI::UserLogged);
    EXPECT_EQ(shell->overlay().statusMenu, StatusMenu::OPENED);
    EXPECT_EQ(shell->DirectorLines().back(), "LoginManualHandler eventStatus: ERROR");
}

// Covers the missing server in two states: with a token already held, and from the start without
// one.
TEST_F(OverlayTest, AStoppedServerShowsTheNetworkTextAndLosesNothing)
{
    Start();
    AwaitButtons();
    server->Stop();
    shell->ClickOn("Menu/Button");
    Login(kNick, kPassword); // the held token's status cannot be asked
    EXPECT_EQ(shell->overlay().ConsoleText(), kNoNetwork);
    EXPECT_EQ(shell->overlay().statusButtons, StatusButtons::ENABLED);
    EXPECT_EQ(shell->OverlayPart("FormLogin/InputUser").GetComponent<engine::UiInputField>()->text(), kNick);

    // A later run with remembered credentials and still no server keeps them for the next start.
    shell.reset();
    // The old shell has to be gone before this. Start builds the new shell before the assignment
    // would destroy the old one, and the old one's destructor clears the shared state, including
    // the server address just set for the new shell.
    Start([] { LocalStorage::SaveCredentials({kNick, kPassword}); });
    AwaitButtons();
    // The chain stops at the token: no LoginAutoHandler line follows, so the stored pair was never
    // refused and stays.
    EXPECT_EQ(shell->DirectorLines(), (Lines{"TokenHandler eventStatus: ERROR"}));
    EXPECT_EQ(LocalStorage::LoadCredentials(), (Zelvor::Network::Data::Credentials{kNick, kPassword}));
    shell->ClickOn("Menu/Button");
    Login(kNick, kPassword); // no token yet: its creation fails
    EXPECT_EQ(shell->overlay().ConsoleText(), kNoNetwork);
    EXPECT_EQ(LocalStorage::LoadCredentials(), (Zelvor::Network::Data::Credentials{kNick, kPassword}));
}

// A proxy or captive portal answers the login in the portal's place. The token call goes through
// (the page often appears only later), the login gets a page that is not the portal's reply.
TEST(OverlayGarbledLogin, AnUnreadableLoginReplyIsANetworkFaultThatForgetsAndBlamesNothing)
{
    struct Case
    {
        const char* what;
        int status;
        std::string body;
        std::string contentType;
    };
    const std::vector<Case> cases = {
        {"captive portal page", 200, "<html><body>Přihlaste se k Wi-Fi</body></html>", "text/html"},
        {"JSON that is no envelope", 200, R"({"error":"proxy"})", "application/json"},
        {"envelope with a wrong type", 200, R"({"bodies":[{"data":[{"status":7}]}]})", "application/json"},
        {"cut short", 200, R"({"bodies":[{"data":[{"sta)", "application/json"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        test_support::LoopbackHttpServer proxy;
        proxy.Handle("POST", "/rest/Token/amfJson", [&c](const httplib::Request& request, httplib::Response& response) {
            if (request.body.find("\"createToken\"") != std::string::npos)
                response.set_content(R"({"bodies":[{"data":[{"flashvars":{"token":"T1","sessionCreated":"now"}}]}]})",
                                     "application/json");
            else if (request.body.find("\"getStatus\"") != std::string::npos)
                response.set_content(R"({"bodies":[{"data":[{"tokenStatus":"alive"}]}]})", "application/json");
            else
            {
                response.status = c.status;
                response.set_content(c.body, c.contentType);
            }
        });
        ShellGame::Options options;
        options.portalHost = "127.0.0.1:" + std::to_string(proxy.Port());

        // The automatic login with remembered credentials keeps them for the next start.
        auto shell = std::make_unique<ShellGame>(options);
        LocalStorage::SaveCredentials({kNick, kPassword});
        shell->Load("1 Home");
        ASSERT_TRUE(shell->StepUntil([&] { return shell->overlay().statusButtons == StatusButtons::ENABLED; }));
        EXPECT_EQ(shell->DirectorLines(),
                  (Lines{"TokenHandler eventStatus: OK", "LoginAutoHandler eventStatus: ERROR"}));
        EXPECT_FALSE(RestAPI::UserLogged);
        EXPECT_EQ(LocalStorage::LoadCredentials(), (Zelvor::Network::Data::Credentials{kNick, kPassword}));

        // The manual login says the network failed, not that the nick or password is wrong.
        shell->ClickOn("Menu/Button");
        shell->TypeInto("FormLogin/InputUser", kNick);
        shell->TypeInto("FormLogin/InputPassword", kPassword);
        shell->ClickOn("FormLogin/LoginButton");
        ASSERT_TRUE(shell->StepUntil([&] { return shell->overlay().statusButtons == StatusButtons::ENABLED; }));
        EXPECT_EQ(shell->overlay().ConsoleText(), kNoNetwork);
        EXPECT_FALSE(RestAPI::UserLogged);
        EXPECT_EQ(LocalStorage::LoadCredentials(), (Zelvor::Network::Data::Credentials{kNick, kPassword}));
    }
}

// The base class has already started a server when this constructor runs; the assignment starts
// the replacement and then drops the first one.
struct DeadTokenTest : OverlayTest
{
    DeadTokenTest()
    {
        server = std::make_unique<PortalServer>(std::vector<std::string>{"--quiet", "--token-idle-seconds", "1"});
    }
};

TEST_F(DeadTokenTest, ATokenThatDiedMeanwhileIsReplacedAndTheLoginGoesThrough)
{
    Start();
    AwaitButtons();
    // A real sleep, because the server is a process of its own and game frames would not age the
    // token. 2.2 seconds is well past the idle limit of 1 second.
    std::this_thread::sleep_for(std::chrono::milliseconds(2200));
    shell->ClickOn("Menu/Button");
    Login(kNick, kPassword);
    EXPECT_TRUE(RestAPI::UserLogged);
    // The second TokenHandler line comes between opening the menu and the manual login: one press
    // of the button fetches a new token and then logs in with it.
    EXPECT_EQ(shell->DirectorLines(),
              (Lines{"TokenHandler eventStatus: OK", "LoginAutoHandler eventStatus: ERROR",
                     "SettingsMenuOpenHandler eventStatus: OK", "TokenHandler eventStatus: OK",
                     "LoginManualHandler eventStatus: OK", "SettingsCloseHandler eventStatus: OK"}));
}

} // namespace
