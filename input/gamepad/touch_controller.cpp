/*
 * Turns the raw finger positions kept by two TouchInput elements into directions and a press, and
 * tells those elements what to draw. Awake fills the table from stick mode to angle handler, and
 * Start finds and prepares the stick and button. Each Update clears the results, computes the
 * stick's angle, lets the handler for the current mode set directions from it, and then picks the
 * picture from those directions. The angle handlers communicate only through the angle, horizontal
 * and vertical fields, so the order of these steps matters.
 */
#include "input/gamepad/touch_controller.hpp"

#include "engine/core/game_object.hpp"
#include "engine/log/log.hpp"

#include <cmath>
#include <numbers>

namespace GameInputController {

namespace {

TouchInput* InputAt(engine::GameObject& owner, std::size_t index)
{
    engine::GameObject* controls = owner.Child(0);
    engine::GameObject* element = controls ? controls->Child(index) : nullptr;
    return element ? element->GetComponent<TouchInput>() : nullptr;
}

// Up is the one sector that wraps: it runs up to 360 inclusive and on from 0 inclusive.
bool IsUp(float angle, float halfWidth)
{
    // With halfWidth 45 this accepts 315 to 360 and 0 to 45, without 315 and 45 themselves. The
    // angle >= 0 test keeps out the -1 that stands for no direction.
    return (angle > 360.0f - halfWidth && angle <= 360.0f) || (angle >= 0.0f && angle < halfWidth);
}

bool Between(float angle, float low, float high)
{
    return angle > low && angle < high;
}

} // namespace

float TouchController::GetAngle(engine::Vec2 origin, engine::Vec2 target)
{
    if (origin == target) return -1.0f;
    const float right = target.x - origin.x;
    const float up = origin.y - target.y; // screen rows grow downwards
    // Passing right before up, the reverse of the usual y, x order, makes the angle start at
    // straight up and grow clockwise. From (100, 100) to (150, 100), right is 50 and up is 0,
    // giving 90; to (50, 100) the result is -90, which the next line turns into 270.
    float degrees = std::atan2(right, up) * (180.0f / std::numbers::pi_v<float>);
    if (degrees < 0.0f) degrees += 360.0f;
    // A hair left of straight up can round to 360 itself.
    if (degrees >= 360.0f) degrees -= 360.0f;
    return degrees;
}

void TouchController::HandleHorizontal()
{
    // Exactly 0 and 180 are straight up and down, with no sideways part, so neither side is set.
    if (Between(angle, 0.0f, 180.0f))
        horizontal = TouchDirection::Right;
    else if (Between(angle, 180.0f, 360.0f))
        horizontal = TouchDirection::Left;
}

void TouchController::HandleVertical()
{
    if (IsUp(angle, 90.0f))
        vertical = TouchDirection::Up;
    else if (Between(angle, 90.0f, 270.0f))
        vertical = TouchDirection::Down;
}

void TouchController::HandleCross()
{
    // Four sectors of 90 degrees, each setting one axis only, so this mode never gives a diagonal.
    // An angle of 100 gives Right; exactly 45 lies on a bound and gives nothing.
    if (IsUp(angle, 45.0f))
        vertical = TouchDirection::Up;
    else if (Between(angle, 45.0f, 135.0f))
        horizontal = TouchDirection::Right;
    else if (Between(angle, 135.0f, 225.0f))
        vertical = TouchDirection::Down;
    else if (Between(angle, 225.0f, 315.0f))
        horizontal = TouchDirection::Left;
}

void TouchController::HandleRosette()
{
    // Eight sectors of 45 degrees centred on the multiples of 45, hence the bounds at 22.5 and
    // every 45 after it. The diagonal ones set both axes: 50 gives Up and Right, 200 gives Down
    // alone.
    if (IsUp(angle, 22.5f))
        vertical = TouchDirection::Up;
    else if (Between(angle, 22.5f, 67.5f))
    {
        vertical = TouchDirection::Up;
        horizontal = TouchDirection::Right;
    }
    else if (Between(angle, 67.5f, 112.5f))
        horizontal = TouchDirection::Right;
    else if (Between(angle, 112.5f, 157.5f))
    {
        vertical = TouchDirection::Down;
        horizontal = TouchDirection::Right;
    }
    else if (Between(angle, 157.5f, 202.5f))
        vertical = TouchDirection::Down;
    else if (Between(angle, 202.5f, 247.5f))
    {
        vertical = TouchDirection::Down;
        horizontal = TouchDirection::Left;
    }
    else if (Between(angle, 247.5f, 292.5f))
        horizontal = TouchDirection::Left;
    else if (Between(angle, 292.5f, 337.5f))
    {
        vertical = TouchDirection::Up;
        horizontal = TouchDirection::Left;
    }
}

void TouchController::ShowHandleByAngle()
{
    TouchInput* input = handleInput.Get();
    if (!input) return;
    const bool up = vertical == TouchDirection::Up;
    const bool down = vertical == TouchDirection::Down;
    const bool left = horizontal == TouchDirection::Left;
    const bool right = horizontal == TouchDirection::Right;
    if (!up && !down && !left && !right)
    {
        input->Show(spriteHandleDefault);
        return;
    }
    // Counter-clockwise from the picture's own upward arrow.
    float rotation = 0.0f;
    // The picture snaps to the named directions instead of following the raw angle. Each value is
    // 360 minus the sector's clockwise angle: up and right is 45 clockwise, so 315 here.
    if (up)
        rotation = left ? 45.0f : right ? 315.0f : 0.0f;
    else if (down)
        rotation = left ? 135.0f : right ? 225.0f : 180.0f;
    else
        rotation = left ? 90.0f : 270.0f;
    input->Show(spriteHandleDirection, rotation);
}

void TouchController::Awake()
{
    handles[Handle::Horizontal] = &TouchController::HandleHorizontal;
    handles[Handle::Vertical] = &TouchController::HandleVertical;
    handles[Handle::Cross] = &TouchController::HandleCross;
    handles[Handle::Rosette] = &TouchController::HandleRosette;
}

// SetScaleAndAlpha and Hide do nothing until TouchInput::Awake has found the skin, so this setup
// belongs after the elements' Awake and not in this class's own.
void TouchController::Start()
{
    TouchInput* stick = InputAt(gameObject(), 0);
    TouchInput* button = InputAt(gameObject(), 1);
    if (!stick || !button)
        engine::Log::Error("TouchController on \"" + gameObject().name() +
                           "\" finds no stick or button: its first child needs two children with a TouchInput");
    // A null result is stored as well; Update checks both handles, so a missing stick still leaves
    // a working button and the other way round.
    handleInput = stick;
    triggerInput = button;
    if (stick)
    {
        if (handle != Handle::Disabled)
        {
            stick->SetScaleAndAlpha(size, color.ToColor());
            stick->Hide();
        }
        else
            stick->gameObject().SetActive(false);
    }
    if (button)
    {
        if (trigger != Trigger::Disabled)
        {
            button->SetScaleAndAlpha(size, color.ToColor());
            button->Hide();
        }
        else
            button->gameObject().SetActive(false);
    }
}

void TouchController::Update()
{
    // The angle handlers only set directions, so last frame's must go first; otherwise a Cross
    // stick moved from right to up would report both.
    horizontal = TouchDirection::None;
    vertical = TouchDirection::None;
    action = TouchAction::Release;

    if (TouchInput* stick = handleInput.Get())
    {
        if (stick->active && stick->IsActiveAndEnabled())
        {
            angle = GetAngle(stick->origin, stick->position);
            // Disabled has no entry in the table. Looking it up with operator[] would insert a
            // null member pointer, and calling through that is undefined.
            if (const auto found = handles.find(handle); found != handles.end()) (this->*(found->second))();
            // Runs even when the angle is -1, so a finger resting where it landed still brings up
            // the default picture.
            ShowHandleByAngle();
        }
        else
            stick->Hide();
    }
    if (TouchInput* button = triggerInput.Get())
    {
        if (button->active && button->IsActiveAndEnabled())
        {
            action = TouchAction::Press;
            button->Show(spriteTriggerPress);
        }
        else
            button->Hide();
    }
}

} // namespace GameInputController
