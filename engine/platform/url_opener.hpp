#pragma once

#include "engine/core/standard_subsystem.hpp"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Shows web pages in the system browser. The URL reaches the launcher program (xdg-open) as one
/// argument of a direct exec, never through a shell, so no character in it can run a command.
/// In the web build no process is started: the hosting page opens the URL in a new tab (the
/// launcher is not used). In Record mode (headless runs, tests) pages are only recorded.
/// The engine owns one (see AddStandardSubsystems), reached through Current().
class UrlOpener : public StandardSubsystem<UrlOpener>
{
  public:
    enum class Mode
    {
        Launch,
        Record,
    };

    /// True for an absolute http or https URL with a host and no spaces or control characters.
    static bool IsAllowedUrl(std::string_view url);

    /// Opens (or records) the page. False, with a warning logged, when the URL is not allowed, the
    /// launcher could not be started or the browser refused a new tab.
    bool Open(std::string_view url);

    void SetMode(Mode newMode) { mode = newMode; }
    Mode GetMode() const { return mode; }
    /// The program given the URL as its only argument: a path, or a name looked up in PATH.
    void SetLauncher(std::string program) { launcher = std::move(program); }

    /// The URLs opened or recorded so far, in order.
    const std::vector<std::string>& Opened() const { return opened; }

  private:
    bool Launch(const std::string& url);

    Mode mode = Mode::Launch;
    std::string launcher = "xdg-open";
    std::vector<std::string> opened;
};

} // namespace engine
