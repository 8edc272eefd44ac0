#pragma once
#include "engine/core/math.hpp"
#include "engine/platform/render_device.hpp"

#include <array>

namespace engine {

/// The four corners of a local rectangle (y up) mapped to output pixels by `localToScreen`, with the
/// device's texture coordinates (origin top-left): `uvMin` is the top-left of the picture part.
inline std::array<Vertex, 4> MakeQuad(const Mat4& localToScreen, Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax,
                                      Color color)
{
    const auto corner = [&](float x, float y, float u, float v) {
        const Vec4 p = localToScreen * Vec4(x, y, 0.0f, 1.0f);
        return Vertex{Vec2(p.x, p.y), color, Vec2(u, v)};
    };
    return {corner(min.x, min.y, uvMin.x, uvMax.y), corner(max.x, min.y, uvMax.x, uvMax.y),
            corner(max.x, max.y, uvMax.x, uvMin.y), corner(min.x, max.y, uvMin.x, uvMin.y)};
}

} // namespace engine
