#pragma once
// Vector, colour and matrix types shared by the engine and the game (glm underneath).
#include <glm/glm.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Mat4 = glm::mat4;

/// Linear RGBA colour with components in 0..1 (r, g, b, a).
using Color = glm::vec4;

namespace Colors {
inline constexpr Color White{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Black{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Clear{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Color Red{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Green{0.0f, 1.0f, 0.0f, 1.0f};
inline constexpr Color Blue{0.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color Yellow{1.0f, 0.92f, 0.016f, 1.0f};
inline constexpr Color Grey{0.5f, 0.5f, 0.5f, 1.0f};
} // namespace Colors

/// An axis-aligned rectangle: position of its lower-left corner and its size.
struct Rect
{
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
};

} // namespace engine
