/*
 * Formats a single reading of the system clock, so the seconds and the milliseconds belong to the
 * same instant.
 */
#include "engine/log/timestamp.hpp"

#include <chrono>
#include <ctime>

namespace engine {

std::string UtcTimestamp()
{
    auto now = std::chrono::system_clock::now();
    auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    // Adding 1000 keeps the leading zeros: 7 becomes "1007", and dropping the first character
    // leaves "007".
    return std::string(text) + "." + std::to_string(1000 + millis).substr(1) + "Z";
}

} // namespace engine
