#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace engine {

/// Whole-file reads and crash-safe whole-file replacement.
class AtomicFile
{
  public:
    /// Replaces `file` with `bytes` so that a crash or power loss at any moment leaves either the
    /// old or the new content: a temporary file in the same folder is written, flushed to disk and
    /// renamed over `file`, then the folder itself is flushed. The file gets `mode`.
    static bool Write(const std::filesystem::path& file, std::string_view bytes, mode_t mode, std::string& error);

    enum class ReadResult
    {
        Ok,
        Missing,
        Failed,
    };
    /// Reads a regular file whole; anything else (a FIFO, a device, a folder) fails at once.
    static ReadResult Read(const std::filesystem::path& file, std::string& bytes, std::string& error);

    /// Removes temporary files that a write of `file` interrupted by a crash left behind.
    static void RemoveLeftovers(const std::filesystem::path& file);

    /// Renames `file` to a free name beside it ("<name>.<reason>-<UTC time>[-n]"), readable by the
    /// owner only, and returns it.
    static std::optional<std::filesystem::path> SetAside(const std::filesystem::path& file, std::string_view reason,
                                                         std::string& error);
};

} // namespace engine
