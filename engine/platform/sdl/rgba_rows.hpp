#pragma once
#include "engine/platform/image.hpp"

namespace engine {

/// Copies tightly packed RGBA rows out of a buffer whose rows are `pitch` bytes apart.
Image CopyRgbaRows(const void* pixels, int width, int height, int pitch);

} // namespace engine
