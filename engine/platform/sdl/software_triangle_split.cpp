#include "engine/platform/sdl/software_triangle_split.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Half of 2^31: coordinates are rounded to half pixels before SDL computes the area, which can
// make it a little larger than the exact one.
constexpr double kProductLimit = 1073741824.0;
// Each level quarters the area; six levels (4096 pieces) cover any triangle a frame can show.
constexpr int kMaxDepth = 6;

Vertex Midpoint(const Vertex& a, const Vertex& b)
{
    // Symmetric in a and b, so both triangles along a shared edge compute the same point.
    return {(a.position + b.position) * 0.5f, (a.color + b.color) * 0.5f, (a.uv + b.uv) * 0.5f};
}

void Split(const Vertex& a, const Vertex& b, const Vertex& c, int depth, std::vector<Vertex>& out)
{
    if (depth == 0)
    {
        out.insert(out.end(), {a, b, c});
        return;
    }
    const Vertex ab = Midpoint(a, b);
    const Vertex bc = Midpoint(b, c);
    const Vertex ca = Midpoint(c, a);
    Split(a, ab, ca, depth - 1, out);
    Split(ab, b, bc, depth - 1, out);
    Split(ca, bc, c, depth - 1, out);
    Split(ab, bc, ca, depth - 1, out);
}

template <class Fn> void ForEachTriangle(std::span<const Vertex> vertices, std::span<const int> indices, Fn&& fn)
{
    const std::size_t count = indices.empty() ? vertices.size() : indices.size();
    for (std::size_t i = 0; i + 2 < count; i += 3)
    {
        if (indices.empty())
            fn(vertices[i], vertices[i + 1], vertices[i + 2]);
        else
            fn(vertices[indices[i]], vertices[indices[i + 1]], vertices[indices[i + 2]]);
    }
}
} // namespace

int SoftwareSplitDepth(std::span<const Vertex> vertices, std::span<const int> indices, int textureWidth,
                       int textureHeight)
{
    // Colour channels reach 255; texel coordinates reach the texture's size (or beyond for
    // coordinates outside 0..1).
    double factor = 255.0;
    for (const Vertex& v : vertices)
        factor = std::max({factor, std::abs(static_cast<double>(v.uv.x) * textureWidth),
                           std::abs(static_cast<double>(v.uv.y) * textureHeight)});
    double largest = 0.0;
    ForEachTriangle(vertices, indices, [&](const Vertex& a, const Vertex& b, const Vertex& c) {
        const double cross = std::abs(static_cast<double>(b.position.x - a.position.x) * (c.position.y - a.position.y) -
                                      static_cast<double>(b.position.y - a.position.y) * (c.position.x - a.position.x));
        largest = std::max(largest, cross * 4.0); // in half pixels
    });
    int depth = 0;
    while (depth < kMaxDepth && largest * factor > kProductLimit)
    {
        largest /= 4.0;
        ++depth;
    }
    return depth;
}

std::vector<Vertex> SplitTriangles(std::span<const Vertex> vertices, std::span<const int> indices, int depth)
{
    std::vector<Vertex> out;
    const std::size_t triangles = (indices.empty() ? vertices.size() : indices.size()) / 3;
    out.reserve(triangles * 3 * (std::size_t{1} << (2 * std::max(depth, 0))));
    ForEachTriangle(vertices, indices, [&](const Vertex& a, const Vertex& b, const Vertex& c) {
        Split(a, b, c, std::max(depth, 0), out);
    });
    return out;
}

} // namespace engine
