#pragma once
#include <string>

namespace engine {

/// The current UTC time as "2026-12-22T21:51:37.123Z", for log and analytics lines.
std::string UtcTimestamp();

} // namespace engine
