/*
 * Checks a page's URL and, outside Record mode, starts the launcher program with it. Open is the
 * way in: it validates through IsAllowedUrl, calls Launch when the mode asks for it, and adds the
 * URL to the opened list only after both succeed. Launch locates the program with FindProgram,
 * starts it through two forks and learns over a pipe whether exec worked, so a launcher that
 * cannot start is reported to the caller.
 */
#include "engine/platform/url_opener.hpp"

#include "engine/core/engine.hpp"
#include "engine/log/format.hpp"
#include "engine/log/log.hpp"

#include <algorithm>
#include <cctype>

#ifndef __EMSCRIPTEN__
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
#endif

namespace engine {

#ifndef __EMSCRIPTEN__
namespace {

// Gives the executable's path, or an empty string when none is found. A name containing a slash is
// tested as it stands; any other is tried in the PATH folders in order, and the first hit wins.
std::string FindProgram(const std::string& program)
{
    if (program.find('/') != std::string::npos)
    {
        return ::access(program.c_str(), X_OK) == 0 ? program : std::string();
    }
    const char* pathVariable = std::getenv("PATH");
    std::string_view path = pathVariable != nullptr ? pathVariable : "/usr/local/bin:/usr/bin:/bin";
    while (!path.empty())
    {
        std::size_t colon = path.find(':');
        std::string_view folder = path.substr(0, colon);
        path = colon == std::string_view::npos ? std::string_view() : path.substr(colon + 1);
        // Empty and relative entries are skipped, so they never make the search depend on the
        // current directory: "/usr/bin::bin:/opt/x" probes only /usr/bin and /opt/x.
        if (folder.empty() || folder.front() != '/')
        {
            continue;
        }
        std::string candidate = std::string(folder) + "/" + program;
        if (::access(candidate.c_str(), X_OK) == 0)
        {
            return candidate;
        }
    }
    return {};
}

} // namespace
#endif

bool UrlOpener::IsAllowedUrl(std::string_view url)
{
    std::string_view rest;
    auto startsWithNoCase = [&](std::string_view prefix) {
        return url.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), url.begin(), [](char a, char b) {
                   return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
               });
    };
    if (startsWithNoCase("https://"))
    {
        rest = url.substr(8);
    }
    else if (startsWithNoCase("http://"))
    {
        rest = url.substr(7);
    }
    else
    {
        return false;
    }
    if (rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#' || url.size() > 8192)
    {
        return false;
    }
    return std::none_of(url.begin(), url.end(), [](char c) {
        auto u = static_cast<unsigned char>(c);
        return u <= 32 || u == 127;
    });
}

bool UrlOpener::Open(std::string_view url)
{
    if (!IsAllowedUrl(url))
    {
        Log::Warning(Format("URL opener: refused \"{0}\": only http and https pages can be opened", url));
        return false;
    }
    std::string text(url);
    if (mode == Mode::Launch && !Launch(text))
    {
        return false;
    }
    opened.push_back(std::move(text));
    return true;
}

#ifndef __EMSCRIPTEN__
bool UrlOpener::Launch(const std::string& url)
{
    std::string program = FindProgram(launcher);
    if (program.empty())
    {
        Log::Warning(Format("URL opener: cannot find the program \"{0}\" to open {1}", launcher, url));
        return false;
    }
    // Everything the children need is made here: between fork and exec only async-signal-safe
    // calls are allowed.
    std::string name = std::filesystem::path(program).filename().string();
    char* argv[] = {name.data(), const_cast<char*>(url.c_str()), nullptr};
    // Close-on-exec keeps this descriptor out of the launcher; the copy dup2 puts on standard
    // input does not inherit the flag and stays open.
    int devNull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    int report[2];
    if (devNull < 0 || ::pipe2(report, O_CLOEXEC) != 0)
    {
        if (devNull >= 0)
        {
            ::close(devNull);
        }
        Log::Warning(Format("URL opener: cannot start {0}: {1}", program, std::strerror(errno)));
        return false;
    }

    // The launcher runs as a grandchild so that it is never left as a zombie of this process: the
    // middle child exits at once and is reaped here, and the grandchild passes to init.
    pid_t middle = ::fork();
    if (middle == 0)
    {
        pid_t launched = ::fork();
        if (launched == 0)
        {
            ::setsid();
            ::dup2(devNull, STDIN_FILENO);
            ::execve(program.c_str(), argv, environ);
        }
        // Execve returns only on failure, so the grandchild gets here with its error. A second
        // fork that failed leaves launched at -1, and the middle child reports that the same way.
        int failure = errno;
        if (launched > 0)
        {
            ::_exit(0);
        }
        ssize_t ignored = ::write(report[1], &failure, sizeof failure);
        (void)ignored;
        ::_exit(127);
    }
    // Saved at once, since the close calls below may change errno. The parent's write end has to
    // be closed before the read, or that read would never see the end of the pipe.
    int forkErrno = errno;
    ::close(report[1]);
    ::close(devNull);
    if (middle < 0)
    {
        ::close(report[0]);
        Log::Warning(Format("URL opener: cannot start {0}: {1}", program, std::strerror(forkErrno)));
        return false;
    }
    int status = 0;
    while (::waitpid(middle, &status, 0) < 0 && errno == EINTR)
    {
    }
    // The pipe closes without data when exec succeeded; a failed fork or exec writes its errno.
    int failure = 0;
    ssize_t count = 0;
    do
    {
        count = ::read(report[0], &failure, sizeof failure);
    } while (count < 0 && errno == EINTR);
    ::close(report[0]);
    if (count > 0)
    {
        Log::Warning(Format("URL opener: cannot start {0}: {1}", program, std::strerror(failure)));
        return false;
    }
    return true;
}

#endif

} // namespace engine
