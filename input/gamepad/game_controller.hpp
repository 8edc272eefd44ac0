#pragma once
#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "input/gamepad/touch_controller.hpp"

#include <cstdint>
#include <string>

namespace GameInputController {

/// Merges the arrow keys and space bar with the on-screen controls (the TouchController on the
/// same object) into one direction pair and one action each frame, for game code to read. Its
/// first child holds the on-screen controls; the web build switches them off, leaving the keys.
/// Add the TouchController before it, so that both read the same frame's touch.
class GameController : public engine::Component
{
  public:
    enum class Direction : std::int32_t
    {
        None = 0,
        Left = 1,
        Right = 2,
        Up = 3,
        Down = 4
    };
    enum class Action : std::int32_t
    {
        Press = 0,
        Release = 1
    };

    std::string version = "1.0.1";
    Direction horizontal = Direction::None;
    Direction vertical = Direction::None;
    Action action = Action::Release;
    /// The up arrow also counts as the action.
    bool spaceAndUp = false;
    /// While false every frame reads as no direction and no action.
    bool active = true;
    engine::Handle<TouchController> touchController;

  protected:
    void Awake() override;
    void Update() override;
};

} // namespace GameInputController
