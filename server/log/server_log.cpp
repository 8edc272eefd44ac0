#include "server/log/server_log.hpp"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>

namespace portal_server {

namespace {

std::mutex logMutex;
std::atomic<int> minimumLevel{static_cast<int>(LogLevel::Info)};

const char* LevelName(LogLevel level)
{
    switch (level)
    {
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    // Reached only by a value outside the enum; the switch has no default case.
    return "?";
}

} // namespace

void ServerLog::SetMinimumLevel(LogLevel level)
{
    minimumLevel = static_cast<int>(level);
}

void ServerLog::Refusal(LogLevel level, std::string_view message)
{
    if (static_cast<int>(level) < minimumLevel.load()) return;
    static std::mutex throttleMutex;
    static std::chrono::steady_clock::time_point second{};
    static int written = 0;
    static long leftOut = 0;
    long leftBefore = 0;
    {
        std::lock_guard lock(throttleMutex);
        const auto now = std::chrono::steady_clock::now();
        if (now - second >= std::chrono::seconds(1))
        {
            second = now;
            written = 0;
        }
        if (written >= kRefusalLinesPerSecond)
        {
            ++leftOut;
            return;
        }
        ++written;
        leftBefore = leftOut;
        leftOut = 0;
    }
    if (leftBefore > 0)
        Write(LogLevel::Warning, std::to_string(leftBefore) + " more refusal line(s) left out (at most " +
                                     std::to_string(kRefusalLinesPerSecond) + " a second)");
    Write(level, message);
}

void ServerLog::Write(LogLevel level, std::string_view message)
{
    if (static_cast<int>(level) < minimumLevel.load()) return;
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm parts{};
    // Fills a local struct, since std::gmtime shares one static result between threads and this
    // runs before the lock.
    gmtime_r(&seconds, &parts);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &parts);
    // Control characters from client texts would let a caller forge log lines.
    std::string clean;
    clean.reserve(message.size());
    for (const char c : message)
        clean += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
    std::lock_guard lock(logMutex);
    // The milliseconds are padded to three digits, so 7 prints as ".007Z".
    std::fprintf(stderr, "%s.%03dZ %s %s\n", stamp, static_cast<int>(millis), LevelName(level), clean.c_str());
    std::fflush(stderr);
}

} // namespace portal_server
