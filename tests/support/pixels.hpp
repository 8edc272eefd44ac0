#pragma once
#include "engine/platform/image.hpp"
#include "engine/render/texture.hpp"

#include <cstdlib>
#include <string>

namespace test_support {

/// The pixel at (x, y) of a read-back frame, rows counted from the top.
inline engine::Color32 PixelOf(const engine::Image& image, int x, int y)
{
    const std::uint8_t* p = image.Pixel(x, y);
    return {p[0], p[1], p[2], p[3]};
}

/// Colour channels (not alpha) within `tolerance` of each other.
inline bool NearColor(engine::Color32 a, engine::Color32 b, int tolerance = 3)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

/// "(r, g, b)", for failure messages.
inline std::string ColorText(engine::Color32 c)
{
    // Appended rather than "(" + ...: GCC 12 at -O3 misreads that insert as overlapping (-Wrestrict).
    std::string text = "(";
    text += std::to_string(c.r);
    text += ", ";
    text += std::to_string(c.g);
    text += ", ";
    text += std::to_string(c.b);
    text += ")";
    return text;
}

} // namespace test_support
