// The host singleton across Home loads, with network services off, and its web paths behind a page bridge.
#include "engine/audio/audio_system.hpp"
#include "engine/platform/platform_info.hpp"
#include "flow/director.hpp"
#include "portal/net/rest_api.hpp"
#include "portal/net/token.hpp"
#include "portal/shell/integrative_container_event.hpp"
#include "portal/shell/quibo.hpp"
#include "portal/shell/tracker.hpp"
#include "portal/shell/web_bridge.hpp"
#include "tests/portal_shell/shell_fixture.hpp"

#include <gtest/gtest.h>

namespace {

using namespace shell_test;
using Zelvor::Quibo;
using Zelvor::Network::RestAPI;
using Zelvor::Settings::StatusButtons;
using Zelvor::Settings::StatusMenu;

/// A port nothing listens on: every call fails at once as a network error.
constexpr const char* kDeadHost = "127.0.0.1:1";

// Counts lines, not occurrences: a line that holds the part twice adds one.
std::size_t Count(const std::vector<std::string>& lines, const std::string& part)
{
    std::size_t n = 0;
    for (const auto& line : lines)
        n += line.find(part) != std::string::npos ? 1 : 0;
    return n;
}

// Home is loaded three times, once at the start and once in each round. The checks then show that
// the later loads add an analytics record but no second host, client, overlay or director.
TEST(QuiboHost, EveryHomeLoadIsCountedAndOneHostOverlayAndDirectorSurvive)
{
    ShellGame::Options options;
    options.portalHost = kDeadHost;
    ShellGame shell(options);
    shell.Load("1 Home");
    // The failed token call has to finish first, so that the director's single line is there to
    // compare and the menu button answers later.
    ASSERT_TRUE(shell.StepUntil([&] { return shell.overlay().statusButtons == StatusButtons::ENABLED; }));
    Quibo* first = Quibo::instance.Get();
    for (int round = 0; round < 2; ++round)
    {
        shell.Load("2 Campaign");
        EXPECT_FALSE(shell.OverlayPart("Menu").ActiveSelf());
        shell.Load("1 Home");
        EXPECT_TRUE(shell.OverlayPart("Menu").ActiveSelf());
    }
    EXPECT_EQ(Quibo::instance.Get(), first);
    EXPECT_EQ(shell.world().FindObjectsOfType<Quibo>(true).size(), 1u);
    EXPECT_EQ(shell.world().FindObjectsOfType<RestAPI>(true).size(), 1u);
    EXPECT_EQ(shell.world().FindObjectsOfType<Zelvor::Settings::Settings>(true).size(), 1u);
    EXPECT_EQ(shell.world().FindObjectsOfType<Game::Director>(true).size(), 1u);
    const auto events = shell.AnalyticsLines();
    EXPECT_EQ(Count(events, "\"event\":\"HomeOpen\""), 3u);
    EXPECT_EQ(Count(events, "\"Version\":\"1.0.0\""), 2u); // the first came before the host existed

    // One client start, one chain; a settings event is still logged once.
    EXPECT_EQ(shell.DirectorLines(), (std::vector<std::string>{"TokenHandler eventStatus: ERROR"}));
    // Two reloads lie behind this click. A listener registered again on each load would log the
    // event more than once.
    shell.ClickOn("Menu/Button");
    EXPECT_EQ(Count(shell.DirectorLines(), "SettingsMenuOpenHandler"), 1u);
}

TEST(QuiboHost, WithNetworkServicesOffTheClientNeverStartsAndTheButtonsStayDisabled)
{
    ShellGame::Options options;
    options.portalHost = kDeadHost;
    // The hook changes the host's field once the Home objects exist. The assertions below show
    // that this is early enough for the client not to start.
    options.afterHomeBuilt = [](engine::World& world) {
        world.FindObjectOfType<Quibo>()->networkServicesEditor = Zelvor::NetworkServicesStatus::DISABLED;
    };
    ShellGame shell(options);
    shell.Load("1 Home");
    // There is no event to wait for when nothing should happen, so a fixed number of frames gives
    // an unwanted call the chance to show itself.
    shell.game().StepFrames(30);
    EXPECT_EQ(Quibo::NetworkServices(), Zelvor::NetworkServicesStatus::DISABLED);
    EXPECT_EQ(Quibo::Platform(), Zelvor::TargetPlatform::MOBILE);
    ASSERT_NE(Quibo::restApi(), nullptr);
    EXPECT_FALSE(Quibo::restApi()->enabled());
    // The component exists but is not enabled, and the service is still empty. Code that calls it
    // must allow for that when network services are off.
    EXPECT_FALSE(RestAPI::tokenService);
    EXPECT_TRUE(shell.DirectorLines().empty());
    // With the buttons DISABLED the click must leave the menu closed.
    shell.ClickOn("Menu/Button");
    EXPECT_EQ(shell.overlay().statusMenu, StatusMenu::CLOSED);
    EXPECT_EQ(shell.overlay().statusButtons, StatusButtons::DISABLED);
}

TEST(QuiboHost, OffTheWebTheBridgeOnlyTracesAndTheContestFormClosesAtOnce)
{
    ShellGame::Options options;
    options.portalHost = kDeadHost;
    ShellGame shell(options);
    shell.Load("1 Home");
    // The flag is static, so it is set back at the end of the test. It is on for the trace lines
    // checked below.
    Quibo::verbose = true;
    EXPECT_EQ(Quibo::GetToken(), "");
    EXPECT_EQ(Quibo::GetTargetServer(), "");
    EXPECT_EQ(Quibo::GetAppConfig(), "");
    // A local listener that counts the announcement that the form was closed.
    struct Heard : engine::Component
    {
        int closed = 0;
        void On(const Zelvor::Events::IntegrativeContainerEvent::Response&) { ++closed; }
    };
    auto& heard = shell.world().CreateObject("Heard").AddComponent<Heard>();
    Zelvor::Events::IntegrativeContainerEvent::AddEventListener(
        Zelvor::Events::IntegrativeContainerEvent::Type::CONTEST_FORM_CLOSED, heard, &Heard::On);
    // Without a page there is no form to wait for, so the closed event arrives during the call and
    // is counted before any frame is stepped.
    Quibo::ShowContestForm(120);
    EXPECT_EQ(heard.closed, 1);
    // "True" mutes although it has a capital letter, and text that is neither true nor false does
    // not unmute. The final "false" is traced as 0 and also leaves the global volume at 1 for
    // later tests.
    Quibo::instance->SoundMute("True");
    EXPECT_EQ(engine::AudioSystem::MasterVolume(), 0.0f);
    Quibo::instance->SoundMute("nonsense");
    EXPECT_EQ(engine::AudioSystem::MasterVolume(), 0.0f);
    Quibo::instance->SoundMute("false");
    EXPECT_EQ(engine::AudioSystem::MasterVolume(), 1.0f);
    EXPECT_TRUE(shell.log.Contains(engine::LogLevel::Info, "Vantor -> Integrative Container: ShowContestForm( 120 )"));
    EXPECT_TRUE(shell.log.Contains(engine::LogLevel::Info, "Integrative Container -> Vantor: SoundMute( 0 )"));
    Quibo::verbose = false;
}

// Answers with fixed values that the test looks for again in RestAPI. The player has a nick but no
// "logged" entry, which must be read as not logged in.
struct FakePage : Zelvor::WebBridge
{
    std::string GetToken() override { return "page-token"; }
    std::string GetTargetServer() override { return "TEST"; }
    std::string GetAppConfig() override
    {
        return R"({"flashvars":{"token":"page-token","sessionTicket":77},"player":{"nick":"jan","id":5}})";
    }
    void ShowContestForm(int) override {}
    void VantorAppReady() override {}
};

TEST(QuiboHost, TheWebBuildTakesTokenServerAndPlayerFromThePageAndDropsTheOverlay)
{
    // Platform and page are set before the shell is built, because the host takes its token and
    // server from them while Home loads.
    engine::PlatformInfo::OverrideKind(engine::PlatformKind::Web);
    Zelvor::WebBridge::Install(std::make_unique<FakePage>());
    {
        ShellGame::Options options;
        options.portalHost = kDeadHost;
        ShellGame shell(options);
        shell.Load("1 Home");
        // No frames are stepped before these checks: the values come from the page during the
        // load, not from a server reply.
        EXPECT_EQ(RestAPI::Token(), "page-token");
        EXPECT_EQ(RestAPI::ServerWebGL, Zelvor::Network::TargetServer::TEST);
        EXPECT_FALSE(RestAPI::UserLogged); // player.logged is absent
        EXPECT_EQ(RestAPI::Credentials(), (Zelvor::Network::Data::Credentials{"jan", ""}));
        EXPECT_EQ(RestAPI::SessionTicket, 77);
        EXPECT_EQ(Zelvor::Settings::Settings::instance.Get(), nullptr);
        EXPECT_TRUE(shell.world().FindObjectsOfType<Zelvor::Settings::Settings>(true).empty());
        // The web build's host talks to the page's own origin, whatever its scheme.
        EXPECT_EQ(Quibo::Platform(), Zelvor::TargetPlatform::WEBGL);
        EXPECT_EQ(RestAPI::Url().rfind(std::string("//") + kDeadHost + "/rest/", 0), 0u) << RestAPI::Url();
        // Nothing asks for the overlay that is not there, on this Home load or the next.
        shell.Load("2 Campaign");
        shell.Load("1 Home");
        EXPECT_EQ(shell.world().FindObjectsOfType<Game::Director>(true).size(), 1u);
        EXPECT_EQ(shell.log.Texts(engine::LogLevel::Error), std::vector<std::string>{});
    }
    // The inner block has already destroyed the shell, so nothing of it is left to use the page.
    // Both settings are global and would otherwise reach the tests that follow.
    Zelvor::WebBridge::Install(nullptr);
    engine::PlatformInfo::ClearOverride();
}

// Home is loaded first because the version comes from the host. The two records are then read from
// the end of the file.
TEST(Tracker, LevelAndCommentKeepTheirOrderAndTheHostsVersionWins)
{
    ShellGame::Options options;
    options.portalHost = kDeadHost;
    ShellGame shell(options);
    shell.Load("1 Home");
    // The action becomes the name "SettingsOpen", 7 becomes LevelId, and the host's version is
    // added after the comment.
    Zelvor::Tracker::Track(Zelvor::Tracker::Action::SETTINGS_OPEN, 7, "mapa");
    // The caller's "0.0.1" is replaced by the host's "1.0.0" in its own place, so Version still
    // stands before Comment.
    Zelvor::Tracker::Send("Custom", {{"Version", "0.0.1"}, {"Comment", "x"}});
    const auto events = shell.AnalyticsLines();
    // The Home record and the two sent above make three. The check also guards the index size() -
    // 2, which would wrap around on a shorter list.
    ASSERT_GE(events.size(), 3u);
    EXPECT_NE(events[events.size() - 2].find(
                  R"("event":"SettingsOpen","data":{"LevelId":7,"Comment":"mapa","Version":"1.0.0"})"),
              std::string::npos)
        << events[events.size() - 2];
    EXPECT_NE(events.back().find(R"("data":{"Version":"1.0.0","Comment":"x"})"), std::string::npos) << events.back();
}

} // namespace
