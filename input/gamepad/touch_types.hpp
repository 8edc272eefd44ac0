#pragma once
#include <cstdint>

namespace GameInputController {

/// A direction the on-screen stick gives on one axis.
enum class TouchDirection : std::int32_t
{
    None = 0,
    Left = 1,
    Right = 2,
    Up = 3,
    Down = 4
};

enum class TouchAction : std::int32_t
{
    Press = 0,
    Release = 1
};

/// How the stick's angle maps to directions; Disabled hides the stick.
enum class Handle : std::int32_t
{
    Disabled = 0,
    Horizontal = 1,
    Vertical = 2,
    Cross = 3,
    Rosette = 4
};

/// Whether the on-screen action button exists.
enum class Trigger : std::int32_t
{
    Disabled = 0,
    Enabled = 1
};

} // namespace GameInputController
