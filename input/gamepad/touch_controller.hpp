#pragma once
#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/texture.hpp"
#include "input/gamepad/touch_input.hpp"
#include "input/gamepad/touch_types.hpp"

#include <map>

namespace GameInputController {

/// The on-screen stick ("handle") and action button ("trigger"): each frame it turns a finger's
/// drag on the stick into directions by angle and a finger on the button into a press, and shows
/// their images where the finger went down. The stick and button are the first and second child
/// of this object's first child, each with a TouchInput.
class TouchController : public engine::Component
{
  public:
    using AngleHandler = void (TouchController::*)();

    Handle handle = Handle::Cross;
    Trigger trigger = Trigger::Enabled;
    TouchDirection horizontal = TouchDirection::None;
    TouchDirection vertical = TouchDirection::None;
    TouchAction action = TouchAction::Release;
    /// Size of the stick and button images, in canvas units.
    engine::Vec2 size{200.0f, 200.0f};
    engine::Color32 color{255, 255, 255, 255};
    /// The stick while held without a direction.
    engine::Sprite spriteHandleDefault;
    /// The stick while held with a direction; drawn pointing up and turned to the direction.
    engine::Sprite spriteHandleDirection;
    /// The button while held.
    engine::Sprite spriteTriggerPress;
    /// This frame's stick angle in degrees (see GetAngle).
    float angle = -1.0f;

    std::map<Handle, AngleHandler> handles;
    engine::Handle<TouchInput> handleInput;
    engine::Handle<TouchInput> triggerInput;

    /// Degrees clockwise from straight up on the screen (up 0, right 90, down 180, left 270), in
    /// [0, 360); -1 when the points are equal. Positions are output pixels, y pointing down.
    static float GetAngle(engine::Vec2 origin, engine::Vec2 target);

    // Each sets the directions its sectors name for `angle`; bounds are exclusive except where
    // up reaches 360 and 0, and -1 sets nothing. They never clear a direction.
    void HandleHorizontal();
    void HandleVertical();
    void HandleCross();
    void HandleRosette();
    /// Shows the stick for the current directions at the finger's origin.
    void ShowHandleByAngle();

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;
};

} // namespace GameInputController
