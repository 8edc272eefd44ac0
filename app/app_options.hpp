#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

/// The portal client's development options.
struct PortalOptions
{
    /// Run the portal check instead of the game.
    bool check = false;
    /// Replaces the host of the chosen target server ("HOST[:PORT]").
    std::string host;
    /// A PEM certificate to trust besides the system's.
    std::string caFile;
    /// Allow "http://"; only with a loopback host.
    bool plainHttp = false;
    /// The nick the check logs in with (the password comes on standard input).
    std::string user;
    /// Write the host's bridge trace lines to the log.
    bool trace = false;
};

/// What the command line asks of the game.
struct AppOptions
{
    bool headless = false;
    bool fullscreen = false;
    int width = 1280;
    int height = 720;
    std::string scene;
    std::string scriptPath;
    std::optional<double> maxSeconds;
    std::string quitOnScene;
    std::string dataDir;
    std::string contentDir;
    std::string logPath;
    std::optional<std::uint32_t> seed;
    /// A simple player takes the player's side in battles.
    bool autoplay = false;
    /// "Hussites" or "Crusaders": the side the autoplayer leads; empty for the scene's own.
    std::string faction;
    PortalOptions portal;
};

struct OptionsResult
{
    AppOptions options;
    /// Set when the program should stop right away: 0 after --help or --version, 2 on a bad option.
    std::optional<int> exitCode;
    /// What to print before stopping (usage, version or the error).
    std::string message;
};

OptionsResult ParseAppOptions(int argc, const char* const* argv);

} // namespace app
