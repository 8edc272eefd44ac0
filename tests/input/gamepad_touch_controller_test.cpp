/*
 * Checks the on-screen gamepad in layers. The angle function is tested alone, then each handler
 * that turns an angle into a horizontal and a vertical direction is fed angles directly, and last
 * a GamepadScene holds and lifts a finger over the stick and the button. In the scene tests a hold
 * sets the controller's angle, directions and action, and the expected pictures follow from those.
 * An angle of -1 means no direction throughout, and angles run clockwise in degrees from straight
 * up.
 */
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_image.hpp"
#include "input/gamepad/touch_controller.hpp"
#include "tests/input/gamepad_fixture.hpp"

#include <cmath>
#include <gtest/gtest.h>

using namespace GameInputController;
using engine::Vec2;

namespace {

// Short names for the expectation tables, where a pair such as R, U reads as horizontal right,
// vertical up and N means that axis is idle.
constexpr TouchDirection N = TouchDirection::None;
constexpr TouchDirection L = TouchDirection::Left;
constexpr TouchDirection R = TouchDirection::Right;
constexpr TouchDirection U = TouchDirection::Up;
constexpr TouchDirection D = TouchDirection::Down;

// The offset from the first point to the second becomes a compass angle, with a smaller y counting
// as up. For example (150, 50) lies 50 right of and 50 above (100, 100), which gives 45 degrees.
TEST(GamepadGetAngle, ClockwiseFromUpOnTheScreen)
{
    struct Case
    {
        Vec2 target; // from (100, 100), screen rows growing downwards
        float degrees;
    };
    // The last two rows leave the neat multiples of 45. tan(0.5236) is about 0.577, so that target
    // is 57.7 right and 100 up, which is 30 degrees. The final one lies 0.0001 left of straight
    // up, about 5.7e-5 degrees short of a full turn.
    const Case cases[] = {
        {{100, 40}, 0.0f},
        {{160, 100}, 90.0f},
        {{100, 160}, 180.0f},
        {{40, 100}, 270.0f},
        {{150, 50}, 45.0f},
        {{150, 150}, 135.0f},
        {{50, 150}, 225.0f},
        {{50, 50}, 315.0f},
        {{100 + std::tan(0.5236f) * 100.0f, 0}, 30.0f},
        {{99.9999f, 0}, 360.0f - 5.7e-5f},
    };
    for (const Case& c : cases)
    {
        const float angle = TouchController::GetAngle({100, 100}, c.target);
        EXPECT_NEAR(angle, c.degrees, 1e-3f) << c.target.x << ", " << c.target.y;
        EXPECT_GE(angle, 0.0f);
        // The tolerance above would let exactly 360 pass for the near-full-turn case, so the
        // half-open range is checked on its own.
        EXPECT_LT(angle, 360.0f);
    }
    // Two equal points have no direction. The answer is -1, outside the range of real angles, so
    // it cannot be mistaken for straight up.
    EXPECT_EQ(TouchController::GetAngle({100, 100}, {100, 100}), -1.0f);
    EXPECT_EQ(TouchController::GetAngle({0, 0}, {0, 0}), -1.0f);
}

// One row of a handler table: the angle put in and the direction expected on each axis, where both
// are checked even if the handler serves only one.
struct HandlerCase
{
    float angle;
    TouchDirection horizontal;
    TouchDirection vertical;
};

// Runs one handler over a table through a member function pointer. The handler name goes into the
// failure text because all tables share these two expectations.
void CheckHandler(void (TouchController::*handler)(), const char* name, std::initializer_list<HandlerCase> cases)
{
    for (const HandlerCase& c : cases)
    {
        // A new controller for each row, so a direction left by the row before cannot hide a
        // handler that fails to set it.
        TouchController controller;
        // The angle is written straight into the field, which allows inputs such as 360 that
        // GetAngle is tested not to return.
        controller.angle = c.angle;
        (controller.*handler)();
        EXPECT_EQ(controller.horizontal, c.horizontal) << name << " at " << c.angle;
        EXPECT_EQ(controller.vertical, c.vertical) << name << " at " << c.angle;
    }
}

// Between 0 and 180 is right and between 180 and 360 is left, with the borders themselves giving
// none. So 179.99 is right, 180 is none and 180.01 is left.
TEST(GamepadHandlers, HorizontalSplitsAtStraightUpAndDown)
{
    CheckHandler(&TouchController::HandleHorizontal, "Horizontal",
                 {{-1, N, N},
                  {0, N, N},
                  {0.01f, R, N},
                  {90, R, N},
                  {179.99f, R, N},
                  {180, N, N},
                  {180.01f, L, N},
                  {270, L, N},
                  {359.99f, L, N},
                  {360, N, N}});
}

// Up covers 0 to below 90 and above 270 to 360, down lies between 90 and 270, and exactly 90 or
// 270 gives none. Unlike the horizontal split, both ends of the circle count as a direction here.
TEST(GamepadHandlers, VerticalCountsZeroAndThreeSixtyAsUp)
{
    CheckHandler(&TouchController::HandleVertical, "Vertical",
                 {{-1, N, N},
                  {0, N, U},
                  {89.99f, N, U},
                  {90, N, N},
                  {90.01f, N, D},
                  {180, N, D},
                  {269.99f, N, D},
                  {270, N, N},
                  {270.01f, N, U},
                  {360, N, U}});
}

// The quarters are centred on up, right, down and left, and the exact diagonals 45, 135, 225 and
// 315 belong to no quarter. At most one axis is set, so 100 is plain right although it points
// slightly down.
TEST(GamepadHandlers, CrossGivesOneDirectionPerQuarter)
{
    CheckHandler(&TouchController::HandleCross, "Cross",
                 {{-1, N, N},
                  {0, N, U},
                  {44, N, U},
                  {45, N, N},
                  {45.01f, R, N},
                  {100, R, N},
                  {135, N, N},
                  {135.01f, N, D},
                  {224.99f, N, D},
                  {225, N, N},
                  {225.01f, L, N},
                  {314.99f, L, N},
                  {315, N, N},
                  {315.01f, N, U},
                  {360, N, U}});
}

// Eight sectors of 45 degrees, centred on the multiples of 45. Borders such as 22.5 and 67.5 give
// none, and 30 falls between those two, so both axes are set: right and up. The borders are exact
// in float, so equality is really reached.
TEST(GamepadHandlers, RosetteGivesEightSectorsWithDiagonals)
{
    CheckHandler(&TouchController::HandleRosette, "Rosette",
                 {{-1, N, N},     {0, N, U},      {22.4f, N, U},  {22.5f, N, N},  {30, R, U},
                  {67.5f, N, N},  {67.6f, R, N},  {112.5f, N, N}, {135, R, D},    {157.5f, N, N},
                  {180, N, D},    {202.5f, N, N}, {225, L, D},    {247.5f, N, N}, {270, L, N},
                  {292.5f, N, N}, {315, L, U},    {337.5f, N, N}, {337.6f, N, U}, {360, N, U}});
}

// Checks the map from handle kind to handler method. Disabled must stay without an entry, and a
// new kind of handle changes the expected size.
TEST(GamepadHandlers, TheTableNamesEveryHandleButDisabled)
{
    test_support::GamepadScene scene;
    const auto& table = scene.touch().handles;
    EXPECT_EQ(table.size(), 4u);
    EXPECT_EQ(table.count(Handle::Disabled), 0u);
    EXPECT_EQ(table.at(Handle::Cross), &TouchController::HandleCross);
    EXPECT_EQ(table.at(Handle::Rosette), &TouchController::HandleRosette);
    EXPECT_EQ(table.at(Handle::Horizontal), &TouchController::HandleHorizontal);
    EXPECT_EQ(table.at(Handle::Vertical), &TouchController::HandleVertical);
}

// The settings given in the callback must reach both elements, whose pictures stay inactive until
// they are touched.
TEST(GamepadStick, StartsHiddenAtItsSizeAndColour)
{
    test_support::GamepadScene scene([](TouchController& touch) {
        touch.size = {150.0f, 120.0f};
        touch.color = {255, 128, 0, 200};
    });
    TouchInput* stick = scene.touch().handleInput.Get();
    TouchInput* button = scene.touch().triggerInput.Get();
    ASSERT_TRUE(stick && button);
    for (TouchInput* input : {stick, button})
    {
        engine::UiImage* skin = input->skin.Get();
        ASSERT_NE(skin, nullptr);
        EXPECT_FALSE(skin->gameObject().ActiveSelf());
        EXPECT_EQ(engine::RectTransform::Of(skin->gameObject()).sizeDelta(), (Vec2{150.0f, 120.0f}));
        // Colour channels are set as 0 to 255 and arrive as 0 to 1, so 128 becomes about 0.502 and
        // the alpha of 200 about 0.784.
        EXPECT_NEAR(skin->color.g, 128.0f / 255.0f, 1e-6f);
        EXPECT_NEAR(skin->color.a, 200.0f / 255.0f, 1e-6f);
    }
}

// Here the whole element is switched off, not just its picture, and a drag of 60 to the right must
// then leave the direction at none.
TEST(GamepadStick, DisabledHandleAndTriggerSwitchTheirElementsOff)
{
    test_support::GamepadScene scene([](TouchController& touch) {
        touch.handle = Handle::Disabled;
        touch.trigger = Trigger::Disabled;
    });
    EXPECT_FALSE(scene.touch().handleInput->gameObject().ActiveSelf());
    EXPECT_FALSE(scene.touch().triggerInput->gameObject().ActiveSelf());
    scene.HoldAt(scene.StickCentre(), {60.0f, 0.0f});
    EXPECT_EQ(scene.touch().horizontal, N);
}

// The picture turns to the chosen direction, not to the raw drag. A Rosette drag at 30 degrees
// snaps to right and up, 45 clockwise, which is 315 counter-clockwise; the same drag on a
// Horizontal handle is plain right, 270.
TEST(GamepadStick, ShowsTheDirectionSpriteTurnedToTheDirectionAtTheTouchOrigin)
{
    struct Case
    {
        Handle handle;
        float degrees; // drag direction, clockwise from up
        TouchDirection horizontal;
        TouchDirection vertical;
        float rotation; // counter-clockwise turn of the picture
    };
    const Case cases[] = {
        {Handle::Rosette, 0, N, U, 0},     {Handle::Rosette, 30, R, U, 315},    {Handle::Rosette, 90, R, N, 270},
        {Handle::Rosette, 135, R, D, 225}, {Handle::Rosette, 180, N, D, 180},   {Handle::Rosette, 225, L, D, 135},
        {Handle::Rosette, 270, L, N, 90},  {Handle::Rosette, 315, L, U, 45},    {Handle::Cross, 100, R, N, 270},
        {Handle::Cross, 44, N, U, 0},      {Handle::Horizontal, 30, R, N, 270}, {Handle::Vertical, 100, N, D, 180},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.handle)) + " at " + std::to_string(c.degrees));
        test_support::GamepadScene scene([&](TouchController& touch) { touch.handle = c.handle; });
        const Vec2 origin = scene.StickCentre();
        const float radians = c.degrees * 3.14159265f / 180.0f;
        // Up is negative y on the screen, hence the minus on the cosine. 90 degrees gives about
        // (80, 0), a drag to the right.
        scene.HoldAt(origin, Vec2{std::sin(radians), -std::cos(radians)} * 80.0f);
        EXPECT_EQ(scene.touch().horizontal, c.horizontal);
        EXPECT_EQ(scene.touch().vertical, c.vertical);
        engine::UiImage* skin = scene.touch().handleInput->skin.Get();
        ASSERT_TRUE(skin->gameObject().ActiveSelf());
        EXPECT_TRUE(skin->sprite == scene.touch().spriteHandleDirection);
        EXPECT_NEAR(skin->transform().localEulerAngles.z, c.rotation, 1e-3f);
        // The picture's centre must lie where the touch began, not at the finger, which is 80
        // units away by now.
        const engine::Rect at = engine::RectTransform::Of(skin->gameObject()).ScreenRect();
        EXPECT_NEAR(at.x + at.width * 0.5f, origin.x, 0.5f);
        EXPECT_NEAR(at.y + at.height * 0.5f, origin.y, 0.5f);
    }
}

// With no drag the angle is -1, so the handler yields no direction, yet the stick still shows
// itself, unturned and with its default sprite.
TEST(GamepadStick, AFingerThatHasNotMovedShowsTheDefaultSpriteAndNoDirection)
{
    test_support::GamepadScene scene([](TouchController& touch) { touch.handle = Handle::Rosette; });
    scene.HoldAt(scene.StickCentre(), {0.0f, 0.0f});
    EXPECT_EQ(scene.touch().angle, -1.0f);
    EXPECT_EQ(scene.touch().horizontal, N);
    EXPECT_EQ(scene.touch().vertical, N);
    engine::UiImage* skin = scene.touch().handleInput->skin.Get();
    ASSERT_TRUE(skin->gameObject().ActiveSelf());
    EXPECT_TRUE(skin->sprite == scene.touch().spriteHandleDefault);
    EXPECT_EQ(skin->transform().localEulerAngles.z, 0.0f);

    scene.Release();
    EXPECT_FALSE(skin->gameObject().ActiveSelf()) << "hidden once the finger is lifted";
}

// Press is a state that lasts as long as the finger is down, not a signal for the first frame
// only. The loop checks the state left by HoldAt and then again after each of two further frames.
TEST(GamepadButton, PressesOnEveryFrameItIsHeldAndShowsItsSprite)
{
    test_support::GamepadScene scene;
    scene.HoldAt(scene.ButtonCentre(), {0.0f, 0.0f});
    engine::UiImage* skin = scene.touch().triggerInput->skin.Get();
    for (int frame = 0; frame < 3; ++frame)
    {
        EXPECT_EQ(scene.touch().action, TouchAction::Press);
        EXPECT_TRUE(skin->gameObject().ActiveSelf());
        EXPECT_TRUE(skin->sprite == scene.touch().spriteTriggerPress);
        scene.game.StepFrames(1);
    }
    scene.Release();
    EXPECT_EQ(scene.touch().action, TouchAction::Release);
    EXPECT_FALSE(skin->gameObject().ActiveSelf());
}

} // namespace
