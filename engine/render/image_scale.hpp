#pragma once
#include "engine/platform/image.hpp"

namespace engine {

/// A smaller copy of a picture, each pixel the area-weighted mean of the pixels it covers, colours
/// weighted by their alpha so transparent pixels leave no dark fringe. Sizes at or above the
/// picture's own (on either side) give a plain copy.
Image ScaleImageDown(const Image& source, int width, int height);

} // namespace engine
