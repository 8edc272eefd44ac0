#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel : std::uint8_t
{
    Info,
    Warning,
    Error,
};

/// "info", "warning" or "error".
std::string_view LogLevelName(LogLevel level);

/// One message as it was written: a message may span several text lines.
struct LogLine
{
    LogLevel level = LogLevel::Info;
    std::string text;

    bool operator==(const LogLine&) const = default;
};

/// The process-wide log. Every message goes to stderr (unless muted), to the log file when one is
/// open, and to every live LogCapture. Safe to call from any thread.
class Log
{
  public:
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    /// Appends to `path` from now on (the folder must exist). False, with a warning on stderr, when
    /// the file cannot be opened; the previous file, if any, stays in use then.
    static bool OpenFile(const std::filesystem::path& path);
    static void CloseFile();

    /// Tests and tools silence stderr; file and captures still receive everything.
    static void SetStderrEnabled(bool enabled);
};

/// Collects every message written while it lives, in order. Captures may nest; each sees all.
class LogCapture
{
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> Lines() const;
    /// The texts of the messages of one level, in order.
    std::vector<std::string> Texts(LogLevel level) const;
    bool Contains(LogLevel level, std::string_view text) const;
    void Clear();

  private:
    friend class Log;
    void Append(LogLevel level, std::string_view text);

    std::vector<LogLine> lines;
};

} // namespace engine
