/*
 * Splits a Unix millisecond count into whole seconds and a remainder, then lets localtime_r apply
 * the device's time zone to the seconds.
 */
#include "portal/net/data/date_time.hpp"

#include <ctime>

namespace Zelvor::Network::Data {

std::optional<DateTime> DateTime::FromUnixMilliseconds(std::int64_t milliseconds)
{
    // Floor division, so an instant before 1970 keeps a millisecond part from 0 to 999.
    std::int64_t seconds = milliseconds / 1000;
    std::int64_t rest = milliseconds % 1000;
    if (rest < 0)
    {
        // For -1 the division gives 0 and -1, which become second -1 and millisecond 999.
        rest += 1000;
        --seconds;
    }
    const auto whole = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (localtime_r(&whole, &local) == nullptr) return std::nullopt;
    DateTime result;
    // std::tm counts years from 1900 and months from 0, hence the two offsets.
    result.year = static_cast<std::int64_t>(local.tm_year) + 1900;
    result.month = local.tm_mon + 1;
    result.day = local.tm_mday;
    result.hour = local.tm_hour;
    result.minute = local.tm_min;
    result.second = local.tm_sec;
    result.millisecond = static_cast<int>(rest);
    return result;
}

} // namespace Zelvor::Network::Data
