// The real game from its first scene with the shell in place, against portal-server on 127.0.0.1:
// the jingle, the hand-over to Home, a login through the overlay, and one host for the whole run.
#include "engine/anim/animator.hpp"
#include "engine/ui/ui_input_field.hpp"
#include "engine/ui/ui_text.hpp"
#include "portal/shell/animation/jingle.hpp"
#include "portal/shell/quibo_startup.hpp"
#include "tests/flow/flow_fixture.hpp"
#include "tests/portal_shell/shell_fixture.hpp"
#include "tests/support/run_process.hpp"

#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sstream>
#include <thread>

namespace {

using namespace shell_test;
using Zelvor::Network::RestAPI;
using Zelvor::Settings::StatusButtons;
using Zelvor::Settings::StatusMenu;
using Lines = std::vector<std::string>;

// Creating a directory that exists does nothing, so tests can call this in any order. The name
// "game_home" becomes game_home.png inside SHOTS_DIR.
std::string ShotPath(const std::string& name)
{
    std::filesystem::create_directories(SHOTS_DIR);
    return std::string(SHOTS_DIR) + "/" + name + ".png";
}

// The game is started by Run and not by a SetUp, so a test can choose its window size. The helpers
// that need no server are static, which lets the offline test below use them without this fixture.
struct GameScenario : ::testing::Test
{
    PortalServer server;
    test_support::TempDir data;
    // Captures from the fixture's construction on, so DirectorLines covers the whole test and is
    // not restarted between steps.
    engine::LogCapture log;

    std::unique_ptr<flow_test::FlowRun> Run(int width = 1280, int height = 720)
    {
        auto run = std::make_unique<flow_test::FlowRun>(data.Path(), width, height);
        // The host is created at Home, after the startup scene, so the address must be in place
        // before the test loads its first scene.
        Zelvor::Quibo::deploymentOverrides = {server.Host(), true};
        return run;
    }
    // Runs after the test body has ended and its local run is destroyed, and before the server and
    // the data folder go.
    void TearDown() override { flow_test::ResetPortalShell(); }

    /// Steps with a short real pause each frame, so replies from the server can arrive.
    static bool StepUntil(flow_test::FlowRun& run, const std::function<bool()>& condition, double seconds = 20.0)
    {
        // The condition is tested before the first frame, so a state that already holds returns at
        // once. A caller that waits for a state to come back must be sure it has been left.
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!condition())
        {
            if (std::chrono::steady_clock::now() > end) return false;
            run.game->StepFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    static Zelvor::Settings::Settings& Overlay()
    {
        // Throwing lets callers use a reference without a check. The exception ends the test body
        // and is reported as a failure.
        Zelvor::Settings::Settings* settings = Zelvor::Settings::Settings::instance.Get();
        if (settings == nullptr) throw std::runtime_error("no settings overlay");
        return *settings;
    }
    // Walks down one child at a time from the overlay's own object: "FormLogin/InputUser" finds
    // FormLogin, then InputUser inside it. An empty path gives the overlay itself.
    static engine::GameObject& OverlayPart(const std::string& path)
    {
        engine::GameObject* object = &Overlay().gameObject();
        std::stringstream names(path);
        std::string name;
        // The assignment inside the test stops the walk at the first missing name, before the null
        // pointer could be used for the next one.
        while (std::getline(names, name, '/'))
            if ((object = object->FindChild(name)) == nullptr) throw std::runtime_error("no overlay part " + path);
        return *object;
    }
    static void ClickOn(flow_test::FlowRun& run, const std::string& path)
    {
        // Goes through pointer input at the part's centre instead of calling a handler, so the
        // part has to be reachable on screen.
        run.game->Click(run.CenterOf(OverlayPart(path)));
    }
    static void TypeInto(flow_test::FlowRun& run, const std::string& path, const std::string& text)
    {
        engine::GameObject& input = OverlayPart(path);
        // Old text is removed first, so the field ends up with just the new text. The click comes
        // before the typing because keys go to the field that has focus.
        input.GetComponent<engine::UiInputField>()->SetText("");
        run.game->Click(run.CenterOf(input));
        run.game->Type(text);
        run.game->StepFrames(1);
    }
    // Picks out the lines with " eventStatus: ", such as "TokenHandler eventStatus: OK", in the
    // order they were logged. Other Info lines are left out.
    Lines DirectorLines() const
    {
        Lines lines;
        for (const std::string& text : log.Texts(engine::LogLevel::Info))
            if (text.find(" eventStatus: ") != std::string::npos) lines.push_back(text);
        return lines;
    }
    // Reads the file anew at each call and keeps whole lines. The closing quote is part of the
    // match, so a longer event name that starts the same is not taken. A missing file gives an
    // empty list.
    Lines AnalyticsLines(const std::string& event) const
    {
        Lines lines;
        std::ifstream in(data.Path() / "analytics.jsonl");
        for (std::string line; std::getline(in, line);)
            if (line.find("\"event\":\"" + event + "\"") != std::string::npos) lines.push_back(line);
        return lines;
    }
};

// The test waits twice for the buttons to be ENABLED: first for the automatic login to end, then
// for the one made through the form. The director's lines are compared as a full list each time,
// which also catches repeats and a wrong order.
TEST_F(GameScenario, TheJingleIsSkippedIntoHomeWhereTheOverlayLogsInAndTheDirectorHearsIt)
{
    auto run = Run();
    run->game->scenes().LoadNow(0);
    run->game->StepFrames(30); // half a second of a jingle that lasts almost five
    ASSERT_EQ(run->Scene(), "0 Startup");
    auto* jingle = run->game->world().FindObjectOfType<Zelvor::Animation::Jingle>();
    ASSERT_NE(jingle, nullptr);
    ASSERT_NE(jingle->animator.Get(), nullptr);
    EXPECT_TRUE(jingle->animator->IsPlaying() && jingle->animator->IsInState("Jingle"));
    EXPECT_TRUE(run->game->SaveFrame(ShotPath("game_jingle")));
    // The component that tells the page the game is ready sits in the startup scene itself.
    auto* startup = run->game->world().FindObjectOfType<Zelvor::QuiboStartup>();
    ASSERT_NE(startup, nullptr);
    EXPECT_EQ(startup->scene, 0);

    run->game->PressKey(engine::Key::Space);
    run->Settle();
    ASSERT_EQ(run->Scene(), "1 Home");
    EXPECT_TRUE(run->Shown("DefaultButtonSet"));
    ASSERT_NE(Zelvor::Quibo::instance.Get(), nullptr);
    // Enabled buttons are the sign that token and automatic login are both done. Nobody has logged
    // in yet, so an ERROR from the automatic login is the expected end.
    ASSERT_TRUE(StepUntil(*run, [] { return Overlay().statusButtons == StatusButtons::ENABLED; }));
    EXPECT_EQ(DirectorLines(), (Lines{"TokenHandler eventStatus: OK", "LoginAutoHandler eventStatus: ERROR"}));
    run->game->StepFrames(1);
    EXPECT_TRUE(run->game->SaveFrame(ShotPath("game_home")));

    ClickOn(*run, "Menu/Button");
    ASSERT_EQ(Overlay().statusMenu, StatusMenu::OPENED);
    TypeInto(*run, "FormLogin/InputUser", kNick);
    TypeInto(*run, "FormLogin/InputPassword", kPassword);
    run->game->StepFrames(1);
    EXPECT_TRUE(run->game->SaveFrame(ShotPath("game_login_form")));
    ClickOn(*run, "FormLogin/LoginButton");
    // This waits only if the click has already taken the buttons out of ENABLED, since StepUntil
    // looks before it steps.
    ASSERT_TRUE(StepUntil(*run, [] { return Overlay().statusButtons == StatusButtons::ENABLED; }));
    EXPECT_TRUE(RestAPI::UserLogged);
    EXPECT_EQ(Overlay().statusMenu, StatusMenu::CLOSED);
    EXPECT_EQ(OverlayPart("Menu/Nick").GetComponent<engine::UiText>()->text, kNick);

    // The log is not cleared, so the two lines from the start come first again. The login itself
    // closes the menu, hence the close line after the manual login.
    EXPECT_EQ(DirectorLines(), (Lines{
                                   "TokenHandler eventStatus: OK",
                                   "LoginAutoHandler eventStatus: ERROR",
                                   "SettingsMenuOpenHandler eventStatus: OK",
                                   "LoginManualHandler eventStatus: OK",
                                   "SettingsCloseHandler eventStatus: OK",
                               }));
    const Lines homeOpens = AnalyticsLines("HomeOpen");
    ASSERT_EQ(homeOpens.size(), 1u);
    EXPECT_EQ(homeOpens[0].find("Version"), std::string::npos); // counted before the host existed
    // The game plays on: the Home menu still answers.
    run->Press("NewCampaignButton");
    EXPECT_TRUE(run->Shown("FactionSelect"));
}

// Uses a click where the test above uses a key, then leaves Home and returns to see that nothing
// is created twice.
TEST_F(GameScenario, HomeToCampaignAndBackKeepsOneHostOverlayDirectorAndSafeFrame)
{
    auto run = Run();
    run->game->scenes().LoadNow(0);
    run->game->StepFrames(10);
    // The middle of the 1280 by 720 window that Run opens by default.
    run->game->Click({640.0f, 360.0f});
    run->Settle();
    ASSERT_EQ(run->Scene(), "1 Home");
    // The first token and login finish before Home is left, which makes the exact list at the end
    // of the test possible.
    ASSERT_TRUE(StepUntil(*run, [] { return Overlay().statusButtons == StatusButtons::ENABLED; }));
    // Kept only to compare addresses after the return. The same address with a count of one means
    // that the first host stayed.
    const Zelvor::Quibo* host = Zelvor::Quibo::instance.Get();
    ASSERT_NE(host, nullptr);

    run->Press("NewCampaignButton");
    run->PressAndSettle("HussitesButton");
    ASSERT_EQ(run->Scene(), "2 Campaign");
    EXPECT_FALSE(OverlayPart("Menu").ActiveInHierarchy()) << "the overlay shows only on Home";
    run->Back();
    run->Settle();
    ASSERT_EQ(run->Scene(), "1 Home");
    // Two frames pass before the counts, so the second Home load has had its first updates.
    run->game->StepFrames(2);

    auto& world = run->game->world();
    EXPECT_EQ(Zelvor::Quibo::instance.Get(), host);
    EXPECT_EQ(world.FindObjectsOfType<Zelvor::Quibo>(true).size(), 1u);
    EXPECT_EQ(world.FindObjectsOfType<RestAPI>(true).size(), 1u);
    EXPECT_EQ(world.FindObjectsOfType<Zelvor::Settings::Settings>(true).size(), 1u);
    EXPECT_EQ(world.FindObjectsOfType<Game::Director>(true).size(), 1u);
    EXPECT_EQ(world.FindObjectsOfType<Zelvor::SafeFrame::SafeFrame>(true).size(), 1u);
    EXPECT_TRUE(OverlayPart("Menu").ActiveInHierarchy());
    EXPECT_EQ(AnalyticsLines("HomeOpen").size(), 2u);
    // The second Home visit starts no second client: one token, one automatic login.
    EXPECT_EQ(DirectorLines(), (Lines{"TokenHandler eventStatus: OK", "LoginAutoHandler eventStatus: ERROR"}));
}

// Nobody answers at the portal's address: the overlay says so when opened and the game plays on,
// framed by the startup scene's safe frame in windows narrower and wider than the design.
TEST(GameOffline, TheOverlayShowsTheNetworkTextAndTallAndWideWindowsAreFramed)
{
    // The flag says which side is cut. A window narrower than 16:9 leaves bars above and below, a
    // wider one at the sides.
    struct Window
    {
        int width, height;
        const char* name;
        bool letterbox;
    };
    // The design ratio is about 1.78. 800 by 900 gives 0.89, so the width limits the frame; 1600
    // by 600 gives 2.67, so the height does.
    for (const Window window : {Window{800, 900, "tall", true}, Window{1600, 600, "wide", false}})
    {
        SCOPED_TRACE(window.name);
        test_support::TempDir data;
        flow_test::FlowRun run(data.Path(), window.width, window.height);
        run.game->scenes().LoadNow(0);
        run.game->StepFrames(20);
        EXPECT_TRUE(run.game->SaveFrame(ShotPath(std::string("game_jingle_") + window.name)));
        run.game->PressKey(engine::Key::Enter);
        run.Settle();
        ASSERT_EQ(run.Scene(), "1 Home");
        ASSERT_TRUE(GameScenario::StepUntil(
            run, [] { return GameScenario::Overlay().statusButtons == StatusButtons::ENABLED; }));

        Zelvor::SafeFrame::SafeFrame* frame = Zelvor::SafeFrame::SafeFrame::SI.Get();
        ASSERT_NE(frame, nullptr);
        const engine::Vec2 camera = frame->CameraDimensions;
        const engine::Vec2 fitted = frame->FrameDimensions;
        EXPECT_NEAR(fitted.x / fitted.y, 16.0f / 9.0f, 1e-3f);
        if (window.letterbox)
        {
            // The frame takes the full width and gives up height: a camera 8 wide and 9 high would
            // get a frame of 8 by 4.5. The margin of 0.5 asks for a real gap, well beyond
            // rounding.
            EXPECT_NEAR(fitted.x, camera.x, 1e-3f);
            EXPECT_LT(fitted.y, camera.y - 0.5f);
        }
        else
        {
            // The other way round: a camera 16 wide and 6 high would get a frame of about 10.67 by
            // 6.
            EXPECT_NEAR(fitted.y, camera.y, 1e-3f);
            EXPECT_LT(fitted.x, camera.x - 0.5f);
        }
        EXPECT_TRUE(run.game->SaveFrame(ShotPath(std::string("game_home_") + window.name)));

        GameScenario::ClickOn(run, "Menu/Button");
        GameScenario::TypeInto(run, "FormLogin/InputUser", kNick);
        GameScenario::TypeInto(run, "FormLogin/InputPassword", kPassword);
        GameScenario::ClickOn(run, "FormLogin/LoginButton");
        ASSERT_TRUE(GameScenario::StepUntil(
            run, [] { return GameScenario::Overlay().statusButtons == StatusButtons::ENABLED; }));
        // The buttons come back after a failed call as well, so the text and UserLogged tell this
        // end from a successful login.
        EXPECT_EQ(GameScenario::Overlay().ConsoleText(), kNoNetwork);
        EXPECT_FALSE(RestAPI::UserLogged);
        // A failed login leaves the menu open, so this click closes it. After a successful one it
        // is closed already.
        GameScenario::ClickOn(run, "Menu/Button");
        EXPECT_EQ(GameScenario::Overlay().statusMenu, StatusMenu::CLOSED);
        run.Press("NewCampaignButton");
        run.PressAndSettle("HussitesButton");
        EXPECT_EQ(run.Scene(), "2 Campaign");
        // A plain TEST has no TearDown, so the static shell state is reset here before the next
        // window starts its own run.
        flow_test::ResetPortalShell();
    }
}

} // namespace

namespace {

// The executable's development options reach the host: a headless run started at the jingle
// creates its session token at a local portal-server over plain HTTP.
TEST(GameExecutable, PortalHostOptionsPointTheHostAtALocalServer)
{
    PortalServer server;
    test_support::TempDir dir;
    const std::string script = (dir.Path() / "script.txt").string();
    // Headless frames are not paced, so the run steps enough of them for the loopback replies.
    std::ofstream(script) << "frames 10\nkey space\nframes 6000\nexpect-log TokenHandler eventStatus: OK\nquit\n";
    const auto run =
        test_support::RunProcess(CHALICE_EXECUTABLE, {"--headless", "--data-dir", (dir.Path() / "data").string(),
                                                      "--portal-host", server.Host(), "--portal-plain-http", "--script",
                                                      script, "--log", (dir.Path() / "chalice.log").string()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::ifstream in(dir.Path() / "chalice.log");
    // Reads the whole file into one string. The extra parentheses keep the line from being parsed
    // as a function declaration.
    const std::string logged((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(logged.find("TokenHandler eventStatus: OK"), std::string::npos) << logged;
}

} // namespace
