#pragma once

#include "engine/core/math.hpp"
#include "engine/sequence/sequence.hpp"

namespace engine {
class GameObject;
}

namespace app {

/// Moves the pointer to a screen position and clicks there, a frame for each step.
engine::Sequence PointerClick(engine::Vec2 at);

/// The screen centre of a UI object's rectangle.
engine::Vec2 ScreenRectCentre(engine::GameObject& object);

/// True when the UI button on the object is shown and can be pressed.
bool ButtonPressable(const engine::GameObject* object);

} // namespace app
