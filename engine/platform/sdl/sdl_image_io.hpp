#pragma once
#include "engine/platform/image.hpp"

#include <string>

namespace engine {

/// Reads a PNG (or anything SDL_image knows) or a simple SVG into RGBA. An SVG is rasterised at
/// its own size, or scaled to svgWidth pixels wide keeping its aspect. Empty, with a warning
/// logged, when the file is missing or cannot be decoded. Needs no SDL initialisation.
Image LoadImageFile(const std::string& path, int svgWidth = 0);

} // namespace engine
