/*
 * Picks the folder that holds the game's data and creates it on request. Path prefers the
 * override, shared static state that a mutex guards; without one it falls to the environment and
 * then to the user's home folder. Choosing a path creates nothing, so Ensure has to run before
 * files can be written to a new folder.
 */
#include "engine/store/data_directory.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

std::mutex overrideMutex;
std::filesystem::path overrideFolder;

std::filesystem::path HomeFolder()
{
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
    {
        return home;
    }
    // With HOME unset or relative, the account database can still name a home folder.
    passwd* entry = getpwuid(getuid());
    if (entry != nullptr && entry->pw_dir != nullptr && entry->pw_dir[0] == '/')
    {
        return entry->pw_dir;
    }
    return {};
}

} // namespace

void DataDirectory::SetOverride(const std::filesystem::path& folder)
{
    std::lock_guard lock(overrideMutex);
    // Made absolute now, so a later change of working directory cannot move it; empty stays empty,
    // which Path reads as no override.
    overrideFolder = folder.empty() ? folder : std::filesystem::absolute(folder);
}

std::filesystem::path DataDirectory::Path()
{
    {
        std::lock_guard lock(overrideMutex);
        if (!overrideFolder.empty())
        {
            return overrideFolder;
        }
    }
    return DefaultPath();
}

std::filesystem::path DataDirectory::DefaultPath()
{
    // The XDG rules say a relative XDG_DATA_HOME is invalid and must be ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && xdg[0] == '/')
    {
        return std::filesystem::path(xdg) / "chalice";
    }
    std::filesystem::path home = HomeFolder();
    if (home.empty())
    {
        return std::filesystem::current_path() / ".chalice";
    }
    return home / ".local" / "share" / "chalice";
}

bool DataDirectory::Ensure(const std::filesystem::path& folder, std::string& error)
{
    std::filesystem::path built;
    for (const auto& part : folder.lexically_normal())
    {
        built /= part;
        // For /a/b the parts are /, a and b: the root needs no mkdir, and a trailing slash yields
        // an empty part.
        if (part.empty() || part == built.root_path())
        {
            continue;
        }
        if (::mkdir(built.c_str(), 0700) == 0 || errno == EEXIST)
        {
            continue;
        }
        error = "cannot create " + built.string() + ": " + std::strerror(errno);
        return false;
    }
    struct stat info
    {
    };
    // mkdir reports EEXIST for a plain file too, so only stat shows that the result is a folder.
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
    {
        error = folder.string() + " is not a folder";
        return false;
    }
    return true;
}

#ifndef __EMSCRIPTEN__
void DataDirectory::Persist() {}
#endif

} // namespace engine
