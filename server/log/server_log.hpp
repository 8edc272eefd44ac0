#pragma once

#include <string_view>

namespace portal_server {

enum class LogLevel
{
    Info,
    Warning,
    Error,
};

/// One-line log records on standard error, safe to call from any thread. Callers pass no secrets:
/// no passwords, tokens, signing values or database passwords ever reach these lines.
class ServerLog
{
  public:
    static void Write(LogLevel level, std::string_view message);
    static void Info(std::string_view message) { Write(LogLevel::Info, message); }
    static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
    static void Error(std::string_view message) { Write(LogLevel::Error, message); }
    /// A line about a refused request or call: at most kRefusalLinesPerSecond of them a second,
    /// whatever the level allows, so that one client cannot flood the log; the next line written
    /// after a pause says how many were left out.
    static void Refusal(LogLevel level, std::string_view message);
    static constexpr int kRefusalLinesPerSecond = 20;
    /// Lines below this level are dropped.
    static void SetMinimumLevel(LogLevel level);
};

} // namespace portal_server
