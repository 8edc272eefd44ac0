#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

/// A picture in memory: 8-bit RGBA, rows top to bottom, not premultiplied.
struct Image
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    bool IsEmpty() const { return width <= 0 || height <= 0; }
    std::uint8_t* Pixel(int x, int y) { return rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4; }
    const std::uint8_t* Pixel(int x, int y) const
    {
        return rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
    }
};

} // namespace engine
