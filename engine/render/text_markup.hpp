#pragma once
#include "engine/core/math.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// A stretch of text in one colour; no colour means the text's own colour.
struct MarkupRun
{
    std::string text;
    std::optional<Color> color;

    friend bool operator==(const MarkupRun&, const MarkupRun&) = default;
};

/// Splits text with colour tags into runs: `<color=name>` or `<color=#RRGGBB>` (also #RGB, #RRGGBBAA,
/// quoted values) up to `</color>`, nestable; an unclosed tag colours the rest. A tag that does not
/// parse, names an unknown colour or closes nothing stays in the text as it was written.
std::vector<MarkupRun> ParseColorMarkup(std::string_view text);
/// The text without its colour tags.
std::string StripColorMarkup(std::string_view text);

} // namespace engine
