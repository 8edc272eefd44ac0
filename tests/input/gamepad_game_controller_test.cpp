/*
 * Checks how GameController merges the keyboard and the on-screen pad into one horizontal
 * direction, one vertical direction and one action. A table runs combinations of held keys and a
 * single finger gesture, each in a scene of its own, and the remaining tests follow one control
 * over several frames. Opposite directions are settled by direction and not by device: left beats
 * right and up beats down, whichever side they come from.
 */
#include "engine/platform/platform_info.hpp"
#include "input/gamepad/game_controller.hpp"
#include "tests/input/gamepad_fixture.hpp"

#include <gtest/gtest.h>
#include <vector>

using namespace GameInputController;
using Direction = GameController::Direction;
using Action = GameController::Action;
using engine::Key;
using engine::Vec2;

namespace {

// The one finger gesture of a table row; Hold() turns it into a position and an offset on the pad.
enum class Touch
{
    None,
    Left,
    Right,
    Up,
    Down,
    Button
};

// A row's input and the state expected after it. The keys go down together before the gesture
// starts and stay down until the check.
struct MergeCase
{
    const char* what;
    std::vector<Key> keys;
    Touch touch;
    bool spaceAndUp;
    Direction horizontal;
    Direction vertical;
    Action action;
};

void Hold(test_support::GamepadScene& scene, Touch touch)
{
    const Vec2 stick = scene.StickCentre();
    switch (touch)
    {
    case Touch::None:
        // Steps a frame even without a finger, so that queued keys go down here and are merely
        // held in the frame the caller steps afterwards. The row with Space held depends on this
        // and expects no press.
        scene.game.StepFrames(1);
        break;
    case Touch::Left:
        scene.HoldAt(stick, {-80.0f, 0.0f});
        break;
    case Touch::Right:
        scene.HoldAt(stick, {80.0f, 0.0f});
        break;
    case Touch::Up:
        // Screen y grows downward, so a negative offset pushes the stick up.
        scene.HoldAt(stick, {0.0f, -80.0f});
        break;
    case Touch::Down:
        scene.HoldAt(stick, {0.0f, 80.0f});
        break;
    case Touch::Button:
        // No offset: the button only has to be held, not dragged.
        scene.HoldAt(scene.ButtonCentre(), {0.0f, 0.0f});
        break;
    }
}

TEST(GamepadMerge, KeysAndTouchGiveOneDirectionPairAndOneAction)
{
    // Conflicts come in both forms: the right key against touch left gives left, and so does the
    // left key against touch right. The rows with `spaceAndUp` show that the flag turns the up key
    // into the action but not the stick pushed up.
    const MergeCase cases[] = {
        {"nothing", {}, Touch::None, false, Direction::None, Direction::None, Action::Release},
        {"left and right keys",
         {Key::Left, Key::Right},
         Touch::None,
         false,
         Direction::Left,
         Direction::None,
         Action::Release},
        {"up and down keys", {Key::Up, Key::Down}, Touch::None, false, Direction::None, Direction::Up, Action::Release},
        {"right key alone", {Key::Right}, Touch::None, false, Direction::Right, Direction::None, Action::Release},
        {"down key alone", {Key::Down}, Touch::None, false, Direction::None, Direction::Down, Action::Release},
        {"touch left beats the right key",
         {Key::Right},
         Touch::Left,
         false,
         Direction::Left,
         Direction::None,
         Action::Release},
        {"the left key beats touch right",
         {Key::Left},
         Touch::Right,
         false,
         Direction::Left,
         Direction::None,
         Action::Release},
        {"the right key and touch right",
         {Key::Right},
         Touch::Right,
         false,
         Direction::Right,
         Direction::None,
         Action::Release},
        {"touch right alone", {}, Touch::Right, false, Direction::Right, Direction::None, Action::Release},
        {"touch up beats the down key", {Key::Down}, Touch::Up, false, Direction::None, Direction::Up, Action::Release},
        {"the up key beats touch down", {Key::Up}, Touch::Down, false, Direction::None, Direction::Up, Action::Release},
        {"touch down alone", {}, Touch::Down, false, Direction::None, Direction::Down, Action::Release},
        {"the up key is the action with spaceAndUp",
         {Key::Up},
         Touch::None,
         true,
         Direction::None,
         Direction::Up,
         Action::Press},
        {"but not without it", {Key::Up}, Touch::None, false, Direction::None, Direction::Up, Action::Release},
        {"touch up is no action even with spaceAndUp",
         {},
         Touch::Up,
         true,
         Direction::None,
         Direction::Up,
         Action::Release},
        {"the touch button", {Key::Left}, Touch::Button, false, Direction::Left, Direction::None, Action::Press},
        {"space held after the frame it went down",
         {Key::Space},
         Touch::None,
         false,
         Direction::None,
         Direction::None,
         Action::Release},
    };
    for (const MergeCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new scene for each row keeps held keys and fingers from leaking into the next. The
        // handle type goes through the configure callback, so it is set before the rest of the pad
        // is built.
        test_support::GamepadScene scene([](TouchController& touch) { touch.handle = Handle::Cross; });
        scene.controller().spaceAndUp = c.spaceAndUp;
        for (Key key : c.keys)
            scene.input().QueueKey(key, true);
        Hold(scene, c.touch);
        scene.game.StepFrames(1);
        EXPECT_EQ(scene.controller().horizontal, c.horizontal);
        EXPECT_EQ(scene.controller().vertical, c.vertical);
        EXPECT_EQ(scene.controller().action, c.action);
    }
}

TEST(GamepadMerge, SpacePressesOnlyOnTheFrameItGoesDownButTheTouchButtonOnEveryFrame)
{
    test_support::GamepadScene scene;
    auto& controller = scene.controller();
    scene.input().QueueKey(Key::Space, true);
    scene.game.StepFrames(1);
    EXPECT_EQ(controller.action, Action::Press);
    scene.game.StepFrames(1);
    EXPECT_EQ(controller.action, Action::Release) << "still held, no longer going down";
    // Space is let go before the button is tried, so it cannot add to the result.
    scene.input().QueueKey(Key::Space, false);
    scene.game.StepFrames(1);

    scene.HoldAt(scene.ButtonCentre(), {0.0f, 0.0f});
    // HoldAt has already stepped six frames with the finger down, so the first check is well past
    // the initial press; four more frames are checked after it.
    for (int frame = 0; frame < 5; ++frame)
    {
        EXPECT_EQ(controller.action, Action::Press) << "frame " << frame;
        scene.game.StepFrames(1);
    }
    scene.Release();
    // Release() steps a frame itself, so the action must have dropped by the time it returns.
    EXPECT_EQ(controller.action, Action::Release);
}

TEST(GamepadMerge, AnInactiveControllerReadsNothingUntilSwitchedOn)
{
    test_support::GamepadScene scene;
    auto& controller = scene.controller();
    scene.input().QueueKey(Key::Right, true);
    scene.game.StepFrames(1);
    ASSERT_EQ(controller.horizontal, Direction::Right);

    controller.active = false;
    scene.input().QueueKey(Key::Up, true);
    scene.input().QueueKey(Key::Space, true);
    scene.HoldAt(scene.ButtonCentre(), {0.0f, 0.0f});
    // The right key is still down and gave a direction a moment ago, so None shows that switching
    // off clears the old result instead of freezing it.
    EXPECT_EQ(controller.horizontal, Direction::None);
    EXPECT_EQ(controller.vertical, Direction::None);
    EXPECT_EQ(controller.action, Action::Release);

    controller.active = true;
    scene.game.StepFrames(1);
    EXPECT_EQ(controller.horizontal, Direction::Right);
    EXPECT_EQ(controller.vertical, Direction::Up);
    // Space went down several frames earlier, while the controller was off, so it can no longer
    // account for this press.
    EXPECT_EQ(controller.action, Action::Press) << "the touch button is still held";
}

TEST(GamepadMerge, TheWebBuildSwitchesTheOnScreenControlsOffAndKeepsTheKeys)
{
    // Set before the scene is built, since the controls are expected to be off as soon as
    // construction is over. The inner block destroys that scene before the override is cleared.
    engine::PlatformInfo::OverrideKind(engine::PlatformKind::Web);
    {
        test_support::GamepadScene scene;
        EXPECT_FALSE(scene.world().Find("Gamepad")->Child(0)->ActiveSelf());
        scene.HoldAt({300.0f, 400.0f}, {-80.0f, 0.0f});
        EXPECT_EQ(scene.controller().horizontal, Direction::None) << "no stick to touch";
        scene.input().QueueKey(Key::Down, true);
        scene.game.StepFrames(1);
        EXPECT_EQ(scene.controller().vertical, Direction::Down);
    }
    engine::PlatformInfo::ClearOverride();
    // The same scene without the override keeps its controls, which assumes that the tests
    // themselves do not run on the web platform.
    test_support::GamepadScene desktop;
    EXPECT_TRUE(desktop.world().Find("Gamepad")->Child(0)->ActiveSelf());
}

} // namespace
