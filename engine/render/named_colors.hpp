#pragma once
#include "engine/core/math.hpp"

#include <optional>
#include <string_view>

namespace engine {

/// A colour by its web name ("red", "aqua", "grey" or "gray", ...), case-insensitive.
std::optional<Color> NamedColor(std::string_view name);
/// "#RGB", "#RGBA", "#RRGGBB" or "#RRGGBBAA".
std::optional<Color> HexColor(std::string_view text);
/// A web name or a hex colour.
std::optional<Color> ParseColor(std::string_view text);

} // namespace engine
