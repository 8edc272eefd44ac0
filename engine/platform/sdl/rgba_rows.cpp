#include "engine/platform/sdl/rgba_rows.hpp"

#include <cstring>

namespace engine {

Image CopyRgbaRows(const void* pixels, int width, int height, int pitch)
{
    Image image;
    if (pixels == nullptr || width <= 0 || height <= 0) return image;
    image.width = width;
    image.height = height;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    image.rgba.resize(rowBytes * height);
    const auto* source = static_cast<const std::uint8_t*>(pixels);
    for (int y = 0; y < height; ++y)
        std::memcpy(image.rgba.data() + rowBytes * y, source + static_cast<std::ptrdiff_t>(pitch) * y, rowBytes);
    return image;
}

} // namespace engine
