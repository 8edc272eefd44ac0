#pragma once
#include "engine/core/math.hpp"

namespace engine {

/// Size of the output being drawn, in pixels: the render device's frame when the current engine has
/// a Renderer, else the configured window size. Screen positions everywhere (pointer, cameras, UI)
/// are in these pixels with the origin at the top-left and y growing downwards.
class Screen
{
  public:
    static Vec2 Size();
    static float Width() { return Size().x; }
    static float Height() { return Size().y; }
};

} // namespace engine
