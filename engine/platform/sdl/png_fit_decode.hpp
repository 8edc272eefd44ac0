#pragma once
#include "engine/platform/image.hpp"

#include <optional>
#include <string>

namespace engine {

struct FittedSize
{
    int width = 0;
    int height = 0;
};

/// The size a width x height picture takes when shrunk, keeping its aspect, to lie within
/// maxWidth x maxHeight; the picture's own size when it already does.
FittedSize FitWithin(int width, int height, int maxWidth, int maxHeight);

/// Decodes a PNG larger than maxWidth x maxHeight row by row, shrinking it bilinearly (FitWithin)
/// as the rows arrive, so the picture is never held whole. Sample positions are pixel centres, as
/// SDL's linear stretch takes them. nullopt when this does not apply and the caller decodes the
/// file whole: the picture fits already, or the file is interlaced (its rows come only all at
/// once). An empty image, with `error` set, when the file cannot be decoded.
std::optional<Image> DecodePngShrunk(const std::string& path, int maxWidth, int maxHeight, std::string& error);

} // namespace engine
