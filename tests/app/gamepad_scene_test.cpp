// The gamepad sample scene played in-process with keys, a drag on the on-screen stick and clicks.
#include "app/gamepad_sample/gamepad_sample_components.hpp"
#include "app/gamepad_sample/gamepad_sample_scene.hpp"
#include "engine/core/world.hpp"
#include "engine/log/log.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/text_mesh.hpp"
#include "engine/ui/rect_transform.hpp"
#include "input/gamepad/game_controller.hpp"
#include "input/gamepad/how_to.hpp"
#include "input/gamepad/touch_controller.hpp"
#include "tests/support/headless_game.hpp"
#include "toolkit/sprite_button.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace engine;
using gamepad_sample::MeadowWalker;

namespace {

struct GamepadScene : ::testing::Test
{
    static EngineConfig Config()
    {
        EngineConfig config;
        config.contentDir = CHALICE_CONTENT_DIR;
        config.seed = 5;
        return config;
    }
    GamepadScene()
    {
        gamepad_sample::RegisterGamepadSampleScene(game.scenes());
        game.scenes().LoadNow(0);
        game.StepFrames(2);
        // Both pointers are borrowed from the world and belong to the loaded scene. A failed
        // lookup leaves null, so tests check them before use.
        walker = game.world().FindObjectOfType<MeadowWalker>();
        pad = game.world().FindObjectOfType<GameInputController::GameController>(true);
    }
    Input& input() { return *game.subsystems().input; }
    // For objects placed in the world, whose position goes through the main camera. UI elements
    // are located through their RectTransform instead. The named object must exist, as the result
    // of the lookup is used unchecked.
    Vec2 ScreenOf(const char* object)
    {
        return Camera::Main()->WorldToScreen(game.world().Find(object)->transform().Position());
    }
    // Key changes are queued and take effect as frames are stepped, so the key counts as held for
    // `frames` steps. The two frames after the release let it be processed before the caller looks
    // at the result.
    void HoldKey(Key key, int frames)
    {
        input().QueueKey(key, true);
        game.StepFrames(frames);
        input().QueueKey(key, false);
        game.StepFrames(2);
    }
    /// Saves the frame when GAMEPAD_SAMPLE_SCREENSHOTS names a folder, for looking at by eye.
    void Keep(const std::string& name)
    {
        if (const char* dir = std::getenv("GAMEPAD_SAMPLE_SCREENSHOTS")) game.SaveFrame(std::string(dir) + "/" + name);
    }

    // Members are built in this order, so the capture starts after the game exists but before the
    // constructor's body loads the scene.
    test_support::HeadlessGame game{Config()};
    LogCapture log;
    MeadowWalker* walker = nullptr;
    GameInputController::GameController* pad = nullptr;
};

TEST_F(GamepadScene, TheExplanationPlaysFirstThenKeysAndTheStickMoveTheFigure)
{
    ASSERT_TRUE(walker && pad);
    const Vec2 start = walker->Ground();
    EXPECT_NEAR(start.x, 0.0f, 1e-4f);
    EXPECT_NEAR(start.y, -2.4f, 1e-4f);
    ASSERT_NE(game.world().FindObjectOfType<GameInputController::HowTo>(), nullptr);
    EXPECT_FALSE(pad->active);
    game.StepSeconds(1.0);
    Keep("gamepad_howto.png");
    // With the input on, 30 frames would carry the figure about 1.5 units, so an unchanged
    // position shows that the key was really ignored.
    HoldKey(Key::Right, 30);
    EXPECT_EQ(walker->Ground(), start) << "the input is off while the explanation plays";

    // Waits for the explanation's object to disappear instead of for a fixed time, and gives up
    // after 360 frames, six seconds at 60 frames a second.
    ASSERT_TRUE(
        game.StepUntil([&] { return game.world().FindObjectOfType<GameInputController::HowTo>() == nullptr; }, 6 * 60));
    game.StepFrames(1);
    EXPECT_TRUE(pad->active);

    // One second of the right arrow at 3 units a second.
    HoldKey(Key::Right, 60);
    // One frame moves the figure 3 / 60 = 0.05 units, so the tolerance forgives a single frame
    // more or less.
    EXPECT_NEAR(walker->Ground().x, 3.0f, 0.06f);
    EXPECT_NEAR(walker->Ground().y, -2.4f, 1e-4f);
    EXPECT_TRUE(game.world().Find("Walker")->GetComponent<SpriteRenderer>()->flipX == false);
    HoldKey(Key::Left, 30);
    // Half a second back from about 3.0 leaves 1.5. The wider tolerance covers one frame of error
    // from each of the two walks.
    EXPECT_NEAR(walker->Ground().x, 1.5f, 0.11f);
    EXPECT_TRUE(game.world().Find("Walker")->GetComponent<SpriteRenderer>()->flipX) << "faces the way it walks";

    // A finger down on the stick and pulled up and to the left: the eight-way stick walks diagonally.
    const Vec2 before = walker->Ground();
    // The stick belongs to the UI, so its centre comes from its rectangle on the screen. Screen y
    // grows downwards, which makes a negative offset a pull upwards.
    const Rect stick = RectTransform::Of(*game.world().Find("Stick")).ScreenRect();
    const Vec2 at{stick.x + stick.width * 0.5f, stick.y + stick.height * 0.5f};
    input().QueuePointerMove(at);
    input().QueuePointerDown(at);
    game.StepFrames(1);
    // The pull is spread over five frames, 12 pixels further on both axes each time, from (-12,
    // -12) to (-60, -60), so it arrives as a drag and not as one jump.
    for (int i = 1; i <= 5; ++i)
    {
        input().QueuePointerMove(at + Vec2{-60.0f, -60.0f} * (static_cast<float>(i) / 5.0f));
        game.StepFrames(1);
    }
    // The finger now rests without new pointer events, and the figure has to keep walking for as
    // long as the stick is held.
    game.StepFrames(30);
    Keep("gamepad_stick_diagonal.png");
    auto* touch = game.world().FindObjectOfType<GameInputController::TouchController>();
    EXPECT_EQ(touch->horizontal, GameInputController::TouchDirection::Left);
    EXPECT_EQ(touch->vertical, GameInputController::TouchDirection::Up);
    EXPECT_NEAR(touch->handleInput->skin->transform().localEulerAngles.z, 45.0f, 1e-3f);
    input().QueuePointerUp(at + Vec2{-60.0f, -60.0f});
    game.StepFrames(2);
    const Vec2 moved = walker->Ground() - before;
    EXPECT_LT(moved.x, -0.5f);
    EXPECT_GT(moved.y, 0.5f);
    // World y grows upwards, so walking up and to the left gives a negative x and a positive y of
    // the same size; hence the changed sign.
    EXPECT_NEAR(moved.x, -moved.y, 1e-3f) << "diagonal steps are equal on both axes";
    char where[64];
    // The text is compared with the log literally, so it needs the same two decimals as the logged
    // line.
    std::snprintf(where, sizeof where, "Walker stopped at (%.2f, %.2f)", static_cast<double>(walker->Ground().x),
                  static_cast<double>(walker->Ground().y));
    EXPECT_TRUE(log.Contains(LogLevel::Info, where)) << "where it went, for scripts: " << where;

    // Space while standing waves, while walking hops.
    HoldKey(Key::Space, 2);
    EXPECT_TRUE(walker->IsWaving());
    game.StepSeconds(1.0);
    EXPECT_FALSE(walker->IsWaving());
    // Right is pressed three frames ahead of Space, so the figure is already walking when Space
    // arrives; standing still, it would wave instead.
    input().QueueKey(Key::Right, true);
    game.StepFrames(3);
    input().QueueKey(Key::Space, true);
    game.StepFrames(6);
    EXPECT_TRUE(walker->IsHopping());
    // Ground() stays at the walking spot while the drawn object rises, so the difference between
    // the two is the height of the hop.
    EXPECT_GT(game.world().Find("Walker")->transform().Position().y, walker->Ground().y + 0.2f);
    input().QueueKey(Key::Space, false);
    input().QueueKey(Key::Right, false);
    game.StepFrames(40);
    EXPECT_FALSE(walker->IsHopping());
}

TEST_F(GamepadScene, SpriteButtonsSwitchTheHandleAndFactionAndShowTheRescaledMeadowOnce)
{
    // The test starts once the explanation has switched the pad on, so the later walk is not
    // ignored.
    ASSERT_TRUE(game.StepUntil([&] { return pad->active; }, 6 * 60));
    auto* touch = game.world().FindObjectOfType<GameInputController::TouchController>();
    EXPECT_EQ(touch->handle, GameInputController::Handle::Rosette);
    game.Click(ScreenOf("Handle button"));
    EXPECT_EQ(touch->handle, GameInputController::Handle::Horizontal);
    EXPECT_EQ(game.world().Find("Handle button")->FindChild("Label")->GetComponent<TextMesh>()->text,
              "Páčka: vlevo a vpravo");

    game.Click(ScreenOf("Faction button"));
    EXPECT_EQ(walker->faction, MeadowWalker::Faction::Crusaders);
    EXPECT_TRUE(game.world().Find("Walker")->GetComponent<SpriteRenderer>()->sprite == walker->crusaders);

    auto* copy = game.world().Find("Rescaled copy")->GetComponent<SpriteRenderer>();
    // The copy has no picture before the click, which shows that the button produced the one
    // checked next.
    EXPECT_FALSE(copy->sprite.IsValid());
    game.Click(ScreenOf("Rescale button"));
    ASSERT_TRUE(copy->sprite.IsValid());
    // The sides are 48 x 8 = 384 and 27 x 8 = 216. The pixels (8, 100) and (15, 103) compared
    // below both fall into block column 1 and row 12, so they must have the same colour.
    EXPECT_EQ(copy->sprite.texture->width(), 384);
    EXPECT_EQ(copy->sprite.texture->height(), 216);
    // Blown up from 48 x 27 pixel by pixel: blocks of 8 x 8 equal pixels.
    EXPECT_EQ(copy->sprite.texture->GetPixel32(8, 100), copy->sprite.texture->GetPixel32(15, 103));
    auto* rescale = game.world().Find("Rescale button")->GetComponent<SpriteButton>();
    EXPECT_FALSE(rescale->Interactable());
    game.StepFrames(2);
    Keep("gamepad_rescaled.png");
    // This second click hits a button that no longer reacts; the log must still hold a single
    // rescale line.
    game.Click(ScreenOf("Rescale button"));
    const auto infos = log.Texts(LogLevel::Info);
    EXPECT_EQ(std::count_if(infos.begin(), infos.end(),
                            [](const std::string& line) { return line.starts_with("Meadow rescaled to 48 x 27"); }),
              1)
        << "switched off after its first click";

    // The centring button is a UI button with the cross-fading highlight.
    HoldKey(Key::Right, 20);
    // Twenty frames should bring the figure about one unit to the right. Without this check, the
    // centring below would also pass for a figure that had never left the centre.
    ASSERT_GT(walker->Ground().x, 0.5f);
    const Rect centre = RectTransform::Of(*game.world().Find("Centre button")).ScreenRect();
    game.Click({centre.x + centre.width * 0.5f, centre.y + centre.height * 0.5f});
    EXPECT_NEAR(walker->Ground().x, 0.0f, 1e-4f);
    EXPECT_NEAR(walker->Ground().y, -2.4f, 1e-4f);
}

} // namespace
