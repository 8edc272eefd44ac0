#pragma once
#include "engine/platform/image.hpp"

#include <string>

namespace engine {

/// Reads a PNG (or anything SDL_image knows) or a simple SVG into RGBA. An SVG is rasterised at
/// its own size, or scaled to svgWidth pixels wide keeping its aspect. With maxWidth and
/// maxHeight a larger PNG comes shrunk to fit them (FitWithin), decoded row by row. Empty, with a
/// warning logged, when the file is missing or cannot be decoded. Needs no SDL initialisation.
Image LoadImageFile(const std::string& path, int svgWidth = 0, int maxWidth = 0, int maxHeight = 0);

} // namespace engine
