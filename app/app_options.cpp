#include "app/app_options.hpp"

#include "portal/net/host_address.hpp"

#include <CLI/CLI.hpp>
#include <cmath>
#include <regex>

namespace app {

namespace {

// The whole text must match, so "1280x720" gives 1280 and 720 while "1280x720px" fails. At most
// five digits a side keeps stoi within int. The range is checked after both numbers are stored, so
// "63x720" returns false with width already set to 63; the caller then stops with an error.
bool ParseSize(const std::string& text, int& width, int& height)
{
    static const std::regex pattern(R"((\d{2,5})[xX](\d{2,5}))");
    std::smatch match;
    if (!std::regex_match(text, match, pattern)) return false;
    width = std::stoi(match[1]);
    height = std::stoi(match[2]);
    return width >= 64 && height >= 64 && width <= 16384 && height <= 16384;
}

// Throws on the first problem; the errors derive from CLI::ParseError and are caught in
// ParseAppOptions. Plain HTTP without a host is refused too, since host is then empty and there is
// nothing to prove loopback.
void ValidatePortalOptions(const PortalOptions& portal)
{
    std::optional<Zelvor::Network::HostAddress> host;
    if (!portal.host.empty())
    {
        std::string error;
        host = Zelvor::Network::HostAddress::Parse(portal.host, error);
        if (!host) throw CLI::ValidationError("--portal-host", error);
    }
    if (portal.plainHttp && (!host || !host->IsLoopback()))
        throw CLI::ValidationError("--portal-plain-http",
                                   "needs a loopback --portal-host (127.0.0.1, localhost, [::1])");
}

} // namespace

OptionsResult ParseAppOptions(int argc, const char* const* argv)
{
    OptionsResult result;
    AppOptions& o = result.options;
    CLI::App cli{"Chalice: a card battle of the Hussite wars"};
    cli.set_version_flag("--version", std::string(CHALICE_VERSION));

    std::string size;
    double maxSeconds = 0;
    std::uint32_t seed = 0;
    cli.add_flag("--headless", o.headless, "No window and no audio; a virtual clock of 1/60 s a frame");
    cli.add_option("--scene", o.scene, "Start in the scene of this name instead of the first one");
    cli.add_option("--script", o.scriptPath, "Play scripted input from FILE")->check(CLI::ExistingFile);
    // NaN passes a plain "positive" check (every comparison with it is false) and never ends a run.
    const CLI::Validator finitePositive(
        [](std::string& text) -> std::string {
            double value = 0;
            if (!CLI::detail::lexical_cast(text, value) || !std::isfinite(value) || value <= 0)
                return "must be a finite number above 0, got \"" + text + "\"";
            return {};
        },
        "POSITIVE");
    auto* maxOption =
        cli.add_option("--max-seconds", maxSeconds, "Quit after this many seconds of game time")->check(finitePositive);
    cli.add_option("--quit-on-scene", o.quitOnScene, "Quit as soon as the scene of this name has loaded");
    cli.add_option("--data-dir", o.dataDir, "Keep settings, saves and analytics in DIR");
    cli.add_option("--content-dir", o.contentDir, "Load the built content from DIR");
    cli.add_option("--log", o.logPath, "Also write the log to FILE");
    auto* seedOption = cli.add_option("--seed", seed, "Seed the shared random generator");
    auto* sizeOption = cli.add_option("--size", size, "Window size in pixels, WxH (default 1280x720)");
    cli.add_flag("--fullscreen", o.fullscreen, "Start in full screen");
    cli.add_flag("--autoplay", o.autoplay, "A simple player plays the player's side of every battle");
    cli.add_option("--faction", o.faction, "With --autoplay, the side it leads (default: the scene's own)")
        ->check(CLI::IsMember({"Hussites", "Crusaders"}));
    auto* portalCheck = cli.add_flag("--portal-check", o.portal.check,
                                     "Run every portal call once against the portal host and report; no game");
    cli.add_option("--portal-host", o.portal.host, "HOST[:PORT] replacing the host of the chosen portal server");
    auto* portalCa = cli.add_option("--portal-ca", o.portal.caFile, "Also trust this PEM certificate for the portal")
                         ->check(CLI::ExistingFile);
    auto* portalPlain =
        cli.add_flag("--portal-plain-http", o.portal.plainHttp, "Talk plain http:// to a loopback --portal-host");
    portalCa->excludes(portalPlain);
    cli.add_flag("--portal-trace", o.portal.trace, "Log the portal host's calls to and from the web page");
    cli.add_option("--portal-user", o.portal.user, "Nick the portal check logs in with (password on standard input)");

    try
    {
        cli.parse(argc, argv);
        if (!o.faction.empty() && !o.autoplay) throw CLI::ValidationError("--faction", "only with --autoplay");
        if (*sizeOption && !ParseSize(size, o.width, o.height))
            throw CLI::ValidationError("--size", "expected WxH with each side 64 to 16384, got \"" + size + "\"");
        ValidatePortalOptions(o.portal);
        if (*portalCheck && o.portal.user.empty())
            throw CLI::ValidationError("--portal-check", "needs --portal-user NICK");
    }
    catch (const CLI::CallForHelp&)
    {
        result.exitCode = 0;
        result.message = cli.help();
        return result;
    }
    catch (const CLI::CallForVersion&)
    {
        result.exitCode = 0;
        result.message = std::string("chalice ") + CHALICE_VERSION + "\n";
        return result;
    }
    catch (const CLI::ParseError& error)
    {
        result.exitCode = 2;
        result.message = std::string("chalice: ") + error.what() + "\nRun with --help for the options.\n";
        return result;
    }
    if (*maxOption) o.maxSeconds = maxSeconds;
    if (*seedOption) o.seed = seed;
    return result;
}

} // namespace app
