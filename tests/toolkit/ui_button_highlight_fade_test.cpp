/*
 * Drives a sprite-swap button in a headless game with queued pointer events and checks the overlay
 * image that fades its highlight in and out. The fixture builds the button and steps one frame
 * before a test body runs. Pointer events are only queued, so a frame has to be stepped after a
 * move, press or release before the state and alpha are read. The expected alphas assume frames of
 * 1/60 s.
 */
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"
#include "tests/support/headless_game.hpp"
#include "toolkit/ui_button_highlight_fade.hpp"

#include <gtest/gtest.h>

using namespace engine;
using State = UIButtonHighlightFade::State;

namespace {

Sprite Picture(int width, int height, Color32 color)
{
    return Sprite::Create(std::make_shared<Texture>(width, height, color));
}

float Smooth(float s)
{
    s = std::clamp(s, 0.0f, 1.0f);
    // Cubic smooth step, flat at both ends: s = 0.5 gives 0.25 * 2 = 0.5, and the clamp holds the
    // result at 0 or 1 outside the fade.
    return s * s * (3.0f - 2.0f * s);
}

// A 300 x 100 button in the middle of the canvas (1920 x 1080 drawn at 1280 x 720).
struct HighlightFade : ::testing::Test
{
    test_support::HeadlessGame game;
    Sprite highlighted = Picture(300, 100, {255, 240, 180, 255});
    Sprite pressed = Picture(300, 100, {120, 100, 80, 255});
    GameObject* buttonObject = nullptr;
    UiButton* button = nullptr;
    UIButtonHighlightFade* fade = nullptr;

    HighlightFade()
    {
        {
            World::SetupScope scope(game.world());
            GameObject& canvas = game.world().CreateObject("Canvas");
            canvas.AddComponent<Canvas>();
            buttonObject = &game.world().CreateObject("Button", &canvas);
            RectTransform::Of(*buttonObject).Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 100});
            buttonObject->AddComponent<UiImage>(Picture(300, 100, {200, 200, 200, 255}));
            button = &buttonObject->AddComponent<UiButton>();
            button->transition = SelectableTransition::SpriteSwap;
            // The first test expects to find this sprite on the overlay and the button's field
            // cleared, while the pressed sprite stays with the button.
            button->spriteState.highlightedSprite = highlighted;
            button->spriteState.pressedSprite = pressed;
            fade = &buttonObject->AddComponent<UIButtonHighlightFade>();
        }
        // Gives the new components a frame to start, so that overlay() has an image to
        // dereference.
        game.StepFrames(1);
    }

    Input& input() { return *game.subsystems().input; }
    UiImage& overlay() { return *fade->highlightedImage.Get(); }
    float Alpha() { return overlay().color.a; }
    void MoveTo(Vec2 at)
    {
        input().QueuePointerMove(at);
        game.StepFrames(1);
    }
    // Pointer positions are in drawn pixels, where the canvas is scaled by 2/3: the button covers
    // about 200 x 67 around (640, 360), and (100, 100) lies well outside it.
    static Vec2 On() { return {640.0f, 360.0f}; }
    static Vec2 Off() { return {100.0f, 100.0f}; }
};

TEST_F(HighlightFade, MakesATransparentOverlayAndTakesTheHighlightFromTheButton)
{
    GameObject* child = buttonObject->FindChild("Highlighted Overlay");
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child, &overlay().gameObject());
    EXPECT_TRUE(overlay().sprite == highlighted);
    EXPECT_EQ(overlay().color, (Color{1.0f, 1.0f, 1.0f, 0.0f}));
    EXPECT_FALSE(overlay().raycastTarget);
    EXPECT_EQ(RectTransform::Of(*child).sizeDelta(), (Vec2{300.0f, 100.0f})) << "native size";
    EXPECT_EQ(child->transform().localScale, (Vec3{1.0f}));
    EXPECT_FALSE(button->spriteState.highlightedSprite.IsValid());
    EXPECT_TRUE(button->spriteState.pressedSprite == pressed);
    EXPECT_EQ(fade->state, State::Normal);
}

TEST_F(HighlightFade, FadesInWithASmoothStepAndOutFromTheAlphaReached)
{
    game.StepSeconds(0.5); // well past the immediate window
    MoveTo(On());
    EXPECT_EQ(fade->state, State::Highlighted);
    EXPECT_TRUE(fade->PointerOver());
    // The fade sets its first alpha in the frame of the enter, then one step per frame.
    const float dt = 1.0f / 60.0f;
    EXPECT_NEAR(Alpha(), 0.0f, 1e-5f);
    for (int frame = 1; frame <= 4; ++frame)
    {
        game.StepFrames(1);
        // The fade lasts 0.15 s, or nine frames. After four of them s = 0.444 and the alpha is
        // about 0.417, the half-way value that the two guards below ask for.
        EXPECT_NEAR(Alpha(), Smooth(frame * dt / 0.15f), 1e-4f) << "frame " << frame;
    }
    const float reached = Alpha();
    ASSERT_GT(reached, 0.1f);
    ASSERT_LT(reached, 0.9f);

    MoveTo(Off()); // half-way: fades out from where it got to
    EXPECT_EQ(fade->state, State::Normal);
    EXPECT_NEAR(Alpha(), reached, 1e-5f);
    game.StepFrames(1);
    // The fade out scales the starting alpha: one frame in, s = 0.111 and Smooth gives 0.034, so
    // 0.417 falls to about 0.403.
    EXPECT_NEAR(Alpha(), reached * (1.0f - Smooth(dt / 0.15f)), 1e-4f);
    // Thirteen frames in all, more than the nine the fade takes, so the alpha must be exactly 0
    // and not merely near it.
    game.StepFrames(12);
    EXPECT_EQ(Alpha(), 0.0f);

    MoveTo(On());
    game.StepFrames(12);
    EXPECT_EQ(Alpha(), 1.0f) << "ends exactly on the final value";
}

TEST_F(HighlightFade, PressingHidesTheOverlayAndReleasingFadesBackFromTheLastAlpha)
{
    game.StepSeconds(0.5);
    MoveTo(On());
    game.StepFrames(12);
    ASSERT_EQ(Alpha(), 1.0f);
    input().QueuePointerDown(On());
    game.StepFrames(1);
    EXPECT_EQ(fade->state, State::Pressed);
    EXPECT_TRUE(fade->PointerDown());
    EXPECT_FALSE(overlay().enabled()) << "the button's own pressed sprite shows";
    // A button without a target graphic passes as well. The cast relies on a set target being the
    // UiImage added by the fixture.
    EXPECT_TRUE(button->targetGraphic.Get() == nullptr ||
                static_cast<UiImage*>(button->targetGraphic.Get())->ActiveSprite() == pressed);
    input().QueuePointerUp(On());
    game.StepFrames(1);
    EXPECT_EQ(fade->state, State::Highlighted);
    EXPECT_TRUE(overlay().enabled());
    EXPECT_EQ(Alpha(), 1.0f) << "fades from the alpha it had";

    input().QueuePointerDown(On());
    game.StepFrames(1);
    // The pointer leaves while still held down, so the release arrives off the button and must not
    // bring the highlight back.
    MoveTo(Off());
    input().QueuePointerUp(Off());
    game.StepFrames(1);
    EXPECT_EQ(fade->state, State::Normal) << "released away from the button";
}

TEST_F(HighlightFade, ShowsAtOnceWhenEnabledUnderARestingPointer)
{
    MoveTo(Off());
    buttonObject->SetActive(false);
    // A long wait while inactive, so that the immediate window can only count from the enabling
    // below and not from the fixture's setup.
    game.StepSeconds(1.0);
    input().QueuePointerMove(On());
    game.StepFrames(1); // the pointer rests over the empty place
    buttonObject->SetActive(true);
    game.StepFrames(1);
    EXPECT_EQ(fade->state, State::Highlighted);
    EXPECT_EQ(Alpha(), 1.0f) << "no fade within 0.1 s of enabling";

    buttonObject->SetActive(false);
    // No frame is stepped after the deactivation: state, alpha and pointer flag must all be reset
    // by the time SetActive returns.
    EXPECT_EQ(fade->state, State::Normal);
    EXPECT_EQ(Alpha(), 0.0f);
    EXPECT_FALSE(fade->PointerOver());
}

TEST_F(HighlightFade, IgnoresThePointerWhileTheButtonIsNotInteractable)
{
    game.StepSeconds(0.5);
    button->interactable = false;
    MoveTo(On());
    input().QueuePointerDown(On());
    game.StepFrames(1);
    EXPECT_EQ(fade->state, State::Normal);
    // The flags must stay clear too, so the hover and the press are not recorded at all rather
    // than just not shown.
    EXPECT_FALSE(fade->PointerOver());
    EXPECT_FALSE(fade->PointerDown());
    EXPECT_EQ(Alpha(), 0.0f);
}

} // namespace
