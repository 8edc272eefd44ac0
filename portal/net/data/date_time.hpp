#pragma once

#include <cstdint>
#include <optional>

namespace Zelvor::Network::Data {

/// A calendar date and time of day in the device's local time zone.
struct DateTime
{
    std::int64_t year = 1;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;

    /// The local time of the instant `milliseconds` after 1970-01-01 00:00:00 UTC; nullopt when
    /// the local calendar cannot express it.
    static std::optional<DateTime> FromUnixMilliseconds(std::int64_t milliseconds);

    bool operator==(const DateTime&) const = default;
};

} // namespace Zelvor::Network::Data
