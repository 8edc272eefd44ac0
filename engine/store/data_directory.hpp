#pragma once

#include <filesystem>
#include <string>

namespace engine {

/// Where the game keeps its files: the folder set at start-up (for example from --data-dir), or
/// else $XDG_DATA_HOME/chalice, or else ~/.local/share/chalice.
class DataDirectory
{
  public:
    /// An empty path returns to the default.
    static void SetOverride(const std::filesystem::path& folder);
    static std::filesystem::path Path();
    /// The default folder, ignoring any override.
    static std::filesystem::path DefaultPath();

    /// Creates `folder` and any missing parents, new folders readable only by the user (0700).
    /// False, with `error` set, when it cannot be made.
    static bool Ensure(const std::filesystem::path& folder, std::string& error);

    /// Hands what was just written in the data folder to lasting storage where the platform keeps
    /// it apart from the files (the browser's IndexedDB); nothing to do where files last anyway.
    static void Persist();
};

} // namespace engine
