/*
 * Turns SDL surfaces or raw pixel buffers into a tightly packed Image, with ImageFromSurface
 * converting the format first and CopyRgbaRows then dropping any row padding.
 */
#include "engine/platform/sdl/rgba_rows.hpp"

#include <SDL.h>
#include <cstring>

namespace engine {

Image CopyRgbaRows(const void* pixels, int width, int height, int pitch)
{
    Image image;
    if (pixels == nullptr || width <= 0 || height <= 0) return image;
    image.width = width;
    image.height = height;
    // With width 3 and pitch 16, 12 bytes are kept and 4 skipped per row.
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    image.rgba.resize(rowBytes * height);
    const auto* source = static_cast<const std::uint8_t*>(pixels);
    for (int y = 0; y < height; ++y)
        std::memcpy(image.rgba.data() + rowBytes * y, source + static_cast<std::ptrdiff_t>(pitch) * y, rowBytes);
    return image;
}

Image ImageFromSurface(SDL_Surface* surface)
{
    if (surface == nullptr) return {};
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    // Released before the result is checked, so a failed conversion still consumes the caller's
    // surface.
    SDL_FreeSurface(surface);
    if (rgba == nullptr) return {};
    SDL_LockSurface(rgba);
    Image image = CopyRgbaRows(rgba->pixels, rgba->w, rgba->h, rgba->pitch);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return image;
}

} // namespace engine
