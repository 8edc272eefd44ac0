#pragma once
#include "engine/platform/image.hpp"

struct SDL_Surface;

namespace engine {

/// Copies tightly packed RGBA rows out of a buffer whose rows are `pitch` bytes apart.
Image CopyRgbaRows(const void* pixels, int width, int height, int pitch);

/// Converts a surface to RGBA and copies it out; takes ownership of the surface (null gives an empty image).
Image ImageFromSurface(SDL_Surface* surface);

} // namespace engine
