#pragma once
#include "engine/platform/render_device.hpp"

#include <span>
#include <vector>

namespace engine {

/// SDL 2's software rasteriser interpolates texture coordinates and colours with 32-bit products of
/// a texel coordinate (or colour channel) and the triangle's area in half pixels. Past 2^31 they wrap
/// and a large picture comes out sheared. These helpers split such triangles until every product
/// fits; the accelerated renderers interpolate in floating point and need none of this.

/// How many times each triangle of the call must be quartered so that the largest one fits, for a
/// texture of the given size (0 x 0 for untextured triangles). 0 when nothing needs splitting.
int SoftwareSplitDepth(std::span<const Vertex> vertices, std::span<const int> indices, int textureWidth,
                       int textureHeight);

/// Quarters every triangle `depth` times at its edge midpoints, as a plain triangle list (three
/// vertices a triangle, no indices). Every triangle is split alike, so an edge two triangles share
/// is cut at the same points on both sides and no gaps or double-blended seams appear.
std::vector<Vertex> SplitTriangles(std::span<const Vertex> vertices, std::span<const int> indices, int depth);

} // namespace engine
