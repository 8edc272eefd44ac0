#pragma once
#include "engine/json/json_record.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// How much structure a parse may build before it gives up.
struct JsonLimits
{
    /// Arrays and objects open at once.
    std::size_t maxDepth = 64;
    /// Values of every kind (containers included) in the whole text.
    std::size_t maxValues = 100'000;
};

/// Parses `text`, refusing as soon as it nests deeper or holds more values than `limits` allow,
/// so a hostile text costs no more memory and time than the limits do. nullopt, with `why` set
/// when given, for such a text and for one that is not JSON (a number out of range included).
/// Never throws.
std::optional<Json> ParseJsonBounded(std::string_view text, const JsonLimits& limits = {}, std::string* why = nullptr);

} // namespace engine
