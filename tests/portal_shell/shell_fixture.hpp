#pragma once

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/log/log.hpp"
#include "portal/shell/settings/settings.hpp"
#include "tests/server/server_process.hpp"
#include "tests/support/headless_game.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace shell_test {

inline constexpr const char* kNick = "honza";
inline constexpr const char* kPassword = "Kalich-1419";
/// The application UUID of content/portal_deployment.json.
inline constexpr const char* kDeploymentUuid = "d062abba-179e-4264-b38d-c018292ba61c";

inline constexpr const char* kRefused = "Uživatele se nepodařilo přihlásit.\nZkontroluj přezdívku a heslo.";
inline constexpr const char* kNoNetwork = "Uživatele se nepodařilo přihlásit.\nPřipojení k internetu není dostupné.";

/// Forgets every process-wide piece of the shell and the client (each test is a new run).
void ResetShellState();

/// A portal-server on 127.0.0.1 with the deployment's application and the user honza.
class PortalServer
{
  public:
    explicit PortalServer(std::vector<std::string> extraArguments = {"--quiet"});
    int Port() const { return server->Port(); }
    std::string Host() const { return "127.0.0.1:" + std::to_string(Port()); }
    void Stop() { server->Terminate(); }

    portal_test::TempFolder folder;
    std::unique_ptr<portal_test::ServerProcess> server;
};

/// The game with the shell's own scenes: "0 Startup" (jingle, safe frame), "1 Home" (overlay, Director,
/// host, in that order), "2 Campaign" (a camera). Data folder in a temporary folder; the host's
/// deployment is pointed at `portalHost` over plain HTTP.
class ShellGame
{
  public:
    struct Options
    {
        std::string portalHost;
        int width = 1280;
        int height = 720;
        /// Replaces the host's network switch after the layout is built.
        std::function<void(engine::World&)> afterHomeBuilt;
    };
    explicit ShellGame(Options options);
    ~ShellGame();

    test_support::HeadlessGame& game() { return *game_; }
    engine::World& world() { return game_->world(); }
    const std::filesystem::path& DataDir() const { return data_.Path(); }

    void Load(const std::string& scene);
    /// Steps frames (with a short real pause each) until the condition holds or `seconds` of wall time pass.
    bool StepUntil(const std::function<bool()>& condition, double seconds = 20.0);
    /// Clicks the middle of a UI object's rectangle.
    void ClickOn(engine::GameObject& object);
    void ClickOn(const std::string& path);
    /// The overlay object at a path of child names below the overlay root ("Menu/Button").
    engine::GameObject& OverlayPart(const std::string& path);
    /// Focuses an input by clicking it, replaces its text by typing.
    void TypeInto(const std::string& path, const std::string& text);

    Zelvor::Settings::Settings& overlay();
    /// Info lines of the log that the Director wrote, in order.
    std::vector<std::string> DirectorLines() const;
    /// The analytics events written so far, one JSON line each.
    std::vector<std::string> AnalyticsLines() const;
    std::string SettingsFileText() const;

    engine::LogCapture log;

  private:
    portal_test::TempFolder data_;
    Options options_;
    std::unique_ptr<test_support::HeadlessGame> game_;
};

} // namespace shell_test
