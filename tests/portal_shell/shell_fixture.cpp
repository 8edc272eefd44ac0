/*
 * Runs the portal shell in a headless game against a real server process and drives the settings
 * overlay as a player would. PortalServer fills a database with one application and one user and
 * then starts the server; its address goes to ShellGame through the options. ShellGame registers
 * three scenes, and Load enters one of them. Clicks and typing go from an overlay path to an
 * object, and from there to a point on the screen. Tests read results from the overlay, the
 * captured log and the files in the data folder. Singletons are shared by the whole process, so
 * they are cleared before and after each shell.
 */
#include "tests/portal_shell/shell_fixture.hpp"

#include "engine/core/world.hpp"
#include "engine/platform/url_opener.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_input_field.hpp"
#include "flow/director.hpp"
#include "portal/net/rest_api.hpp"
#include "portal/shell/animation/transition_event.hpp"
#include "portal/shell/portal_shell_components.hpp"
#include "portal/shell/quibo.hpp"
#include "portal/shell/safe_frame/safe_frame.hpp"
#include "portal/shell/settings/settings_event.hpp"

#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>

namespace shell_test {

namespace {

// A file that is missing or cannot be opened gives an empty string, not an error.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void AddCamera(engine::World& world)
{
    auto& camera = world.CreateObject("Main Camera");
    camera.SetTag("MainCamera");
    camera.AddComponent<engine::Camera>().orthographicSize = 4.5f;
}

} // namespace

// Also clears deploymentOverrides, so a test that needs them has to set them after this call.
void ResetShellState()
{
    Zelvor::Quibo::ResetHostState();
    Zelvor::Quibo::deploymentOverrides = {};
    Zelvor::Network::RestAPI::ResetClientState();
    Zelvor::Settings::Settings::instance.Reset();
    Zelvor::Settings::Events::SettingsEvent::instance.Reset();
    Zelvor::Animation::Events::TransitionEvent::instance.Reset();
    Zelvor::SafeFrame::SafeFrame::SI.Reset();
    Game::Director::instance.Reset();
}

// Both records are added before the server starts. The checks are EXPECT because ASSERT returns
// from its function and cannot be used in a constructor.
PortalServer::PortalServer(std::vector<std::string> extraArguments)
{
    const std::string db = "sqlite:" + (folder.Path() / "portal.db").string();
    const auto app = portal_test::RunTool(
        {"app", "add", "--db", db, "--uuid", kDeploymentUuid, "--name", "Chalice", "--version", "1.0.0"});
    EXPECT_EQ(app.exitCode, 0) << app.err;
    // The password is handed over apart from the argument list, with a line end after it.
    const auto user = portal_test::RunTool({"user", "add", "--db", db, "--nick", kNick, "--gender", "male"},
                                           std::string(kPassword) + "\n");
    EXPECT_EQ(user.exitCode, 0) << user.err;
    server = std::make_unique<portal_test::ServerProcess>(db, extraArguments, folder.Path() / "log");
}

// The reset comes first because it would wipe the overrides set next. The Home builder captures
// this object, so a ShellGame must stay at its address while its scenes can still load.
ShellGame::ShellGame(Options options) : options_(std::move(options))
{
    ResetShellState();
    Zelvor::Quibo::deploymentOverrides = {options_.portalHost, true};
    engine::EngineConfig config = test_support::SizedConfig(options_.width, options_.height);
    config.dataDir = data_.Path().string();
    config.contentDir = CHALICE_CONTENT_DIR;
    game_ = std::make_unique<test_support::HeadlessGame>(config);
    if (auto* urls = engine::UrlOpener::Current()) urls->SetMode(engine::UrlOpener::Mode::Record);
    auto& scenes = game_->scenes();
    scenes.Register("0 Startup", [](engine::World& world) {
        AddCamera(world);
        EXPECT_TRUE(Zelvor::AddSafeFrame(world));
        EXPECT_TRUE(Zelvor::AddJingle(world));
    });
    scenes.Register("1 Home", [this](engine::World& world) {
        AddCamera(world);
        EXPECT_TRUE(Zelvor::AddSettingsOverlay(world));
        world.CreateObject("Director").AddComponent<Game::Director>();
        EXPECT_TRUE(Zelvor::AddPortalHost(world));
        if (options_.afterHomeBuilt) options_.afterHomeBuilt(world);
    });
    scenes.Register("2 Campaign", [](engine::World& world) { AddCamera(world); });
}

// The game goes first, so its components are destroyed while the shared state they may use is
// still there.
ShellGame::~ShellGame()
{
    game_.reset();
    ResetShellState();
}

void ShellGame::Load(const std::string& scene)
{
    ASSERT_TRUE(game_->scenes().LoadScene(scene));
    game_->StepFrames(2);
}

// The limit is real time, not game time, since the answers come from another process. The
// condition is tested before the clock, so one that already holds succeeds without a step. The
// short sleep leaves the server time to answer.
bool ShellGame::StepUntil(const std::function<bool()>& condition, double seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > end) return false;
        game_->StepFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void ShellGame::ClickOn(engine::GameObject& object)
{
    const engine::Rect rect = engine::RectTransform::Of(object).ScreenRect();
    game_->Click({rect.x + rect.width / 2.0f, rect.y + rect.height / 2.0f});
}

void ShellGame::ClickOn(const std::string& path)
{
    ClickOn(OverlayPart(path));
}

// Walks down one name at a time: "FormLogin/InputUser" finds FormLogin under the overlay and then
// InputUser under that. A missing part throws with the whole path, so callers never get a null.
engine::GameObject& ShellGame::OverlayPart(const std::string& path)
{
    engine::GameObject* object = &overlay().gameObject();
    std::stringstream names(path);
    std::string name;
    while (std::getline(names, name, '/'))
    {
        engine::GameObject* child = object->FindChild(name);
        if (child == nullptr) throw std::runtime_error("no overlay part " + path);
        object = child;
    }
    return *object;
}

// Empties the field first, so a second login replaces the text of the first. The click gives the
// field the focus that typing needs.
void ShellGame::TypeInto(const std::string& path, const std::string& text)
{
    engine::GameObject& input = OverlayPart(path);
    input.GetComponent<engine::UiInputField>()->SetText("");
    ClickOn(input);
    game_->Type(text);
    game_->StepFrames(1);
}

// Throws when no overlay is registered, as before Home is loaded.
Zelvor::Settings::Settings& ShellGame::overlay()
{
    Zelvor::Settings::Settings* settings = Zelvor::Settings::Settings::instance.Get();
    if (settings == nullptr) throw std::runtime_error("no settings overlay");
    return *settings;
}

// Keeps the Info messages that carry an event status, in the order they were logged since the
// capture began.
std::vector<std::string> ShellGame::DirectorLines() const
{
    std::vector<std::string> lines;
    for (const std::string& text : log.Texts(engine::LogLevel::Info))
        if (text.find(" eventStatus: ") != std::string::npos) lines.push_back(text);
    return lines;
}

// Reads the file afresh on each call; every line that is not empty is one event.
std::vector<std::string> ShellGame::AnalyticsLines() const
{
    std::vector<std::string> lines;
    std::stringstream text(ReadFile(data_.Path() / "analytics.jsonl"));
    std::string line;
    while (std::getline(text, line))
        if (!line.empty()) lines.push_back(line);
    return lines;
}

std::string ShellGame::SettingsFileText() const
{
    return ReadFile(data_.Path() / "settings");
}

} // namespace shell_test
