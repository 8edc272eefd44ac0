/*
 * Drives a sprite button with queued pointer events and checks its state, its tint, its image and
 * the calls to its click listeners. The fixture builds a camera and a button with a distinct
 * sprite for each look; its pointer helpers queue events and step one frame, which is when the
 * button reacts. State and look are checked together but are separate things: a button that is not
 * interactable still tracks hover and press while showing its disabled look. The last test checks
 * the defaults a button fills in from the components around it.
 */
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/box_collider_2d.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "tests/support/headless_game.hpp"
#include "toolkit/sprite_button.hpp"

#include <gtest/gtest.h>

using namespace engine;
using State = SpriteButton::ButtonState;

namespace {

// Each call makes a texture of its own, so comparing sprites tells the four looks apart.
Sprite Picture(Color32 color)
{
    return Sprite::Create(std::make_shared<Texture>(8, 8, color));
}

// A 2 x 1 unit button at the world origin under a camera, so its centre is the screen's centre.
struct SpriteButtonScene : ::testing::Test
{
    test_support::HeadlessGame game;
    Sprite normal = Picture({200, 200, 200, 255});
    Sprite hover = Picture({250, 250, 100, 255});
    Sprite active = Picture({100, 100, 250, 255});
    Sprite disabled = Picture({90, 90, 90, 255});
    SpriteRenderer* renderer = nullptr;
    SpriteButton* button = nullptr;
    std::vector<std::string> clicks;

    // Builds the scene and returns the button after one frame. The configure callback changes the
    // settings before the setup scope closes, so a test never sees the button run with the
    // standard ones first. Releasing the subscriptions keeps both listeners connected although the
    // returned objects are dropped at once.
    SpriteButton& Make(const std::function<void(SpriteButton&)>& configure = {})
    {
        {
            World::SetupScope scope(game.world());
            GameObject& camera = game.world().CreateObject("Main Camera");
            camera.SetTag("MainCamera");
            camera.AddComponent<Camera>().orthographicSize = 4.5f;
            GameObject& object = game.world().CreateObject("Button");
            renderer = &object.AddComponent<SpriteRenderer>(normal);
            // Deliberately not white: the button has to remember this colour and bring it back
            // when the pointer leaves.
            renderer->color = {0.9f, 0.8f, 0.7f, 1.0f};
            object.AddComponent<BoxCollider2D>(Vec2{2.0f, 1.0f}, true);
            button = &object.AddComponent<SpriteButton>();
            button->targetGraphic = renderer;
            button->hoverTint = {1.0f, 1.0f, 0.5f, 1.0f};
            button->activeTint = {0.6f, 0.6f, 1.0f, 1.0f};
            button->hoverSprite = hover;
            button->activeSprite = active;
            button->disabledSprite = disabled;
            if (configure) configure(*button);
        }
        (void)button->onClick.Subscribe([this] { clicks.push_back("first"); }).Release();
        (void)button->onClick.Subscribe([this] { clicks.push_back("second"); }).Release();
        game.StepFrames(1);
        return *button;
    }

    Input& input() { return *game.subsystems().input; }
    static Vec2 On() { return {640.0f, 360.0f}; }
    // Lies 540 pixels to one side of the centre and 260 above or below it, clear of the button.
    static Vec2 Off() { return {100.0f, 100.0f}; }
    void MoveTo(Vec2 at)
    {
        input().QueuePointerMove(at);
        game.StepFrames(1);
    }
    // The move is queued ahead of the press, so the button can be entered and pressed within the
    // same frame without a separate MoveTo.
    void Down(Vec2 at)
    {
        input().QueuePointerMove(at);
        input().QueuePointerDown(at);
        game.StepFrames(1);
    }
    void Up(Vec2 at)
    {
        input().QueuePointerMove(at);
        input().QueuePointerUp(at);
        game.StepFrames(1);
    }
    // The colour must equal the tint exactly, so a tint replaces the renderer's colour and is not
    // multiplied with it. The text in when names the step that failed.
    void ExpectLook(State state, Color color, const Sprite& sprite, const char* when)
    {
        EXPECT_EQ(button->state, state) << when;
        EXPECT_EQ(renderer->color, color) << when;
        EXPECT_TRUE(renderer->sprite == sprite) << when;
    }
};

TEST_F(SpriteButtonScene, LooksFollowThePointerAndAClickCallsTheListenersInOrder)
{
    Make();
    const Color initial{0.9f, 0.8f, 0.7f, 1.0f};
    ExpectLook(State::Ready, initial, normal, "created");
    MoveTo(On());
    ExpectLook(State::Hover, button->hoverTint, hover, "entered");
    Down(On());
    ExpectLook(State::Active, button->activeTint, active, "pressed");
    // Pressing alone is no click; the listeners run on the release.
    EXPECT_TRUE(clicks.empty());
    Up(On());
    ExpectLook(State::Hover, button->hoverTint, hover, "released over it");
    EXPECT_EQ(clicks, (std::vector<std::string>{"first", "second"}));
    MoveTo(Off());
    ExpectLook(State::Ready, initial, normal, "left");
    EXPECT_TRUE(button->Interactable());
}

TEST_F(SpriteButtonScene, ReleasingOutsideAfterPressingCallsNoListener)
{
    Make();
    Down(On());
    // Leaving with the pointer still held already drops the pressed look, and the later release
    // has no button under it to click.
    MoveTo(Off());
    ExpectLook(State::Ready, Color{0.9f, 0.8f, 0.7f, 1.0f}, normal, "dragged off");
    Up(Off());
    EXPECT_TRUE(clicks.empty());
}

TEST_F(SpriteButtonScene, DisableAfterClickedAnswersOnceAndShowsTheDisabledLookAtOnce)
{
    Make([](SpriteButton& b) { b.disableAfterClicked = true; });
    Down(On());
    Up(On());
    // One click, counted once by each of the two listeners.
    EXPECT_EQ(clicks.size(), 2u);
    EXPECT_FALSE(button->Interactable());
    // The look changes right after the click without waiting for another pointer event, while the
    // state goes to Hover as usual.
    ExpectLook(State::Hover, button->disabledTint, disabled, "after its click");
    for (int i = 0; i < 2; ++i)
    {
        Down(On());
        // Presses still move the state to Active; only the look and the listeners are held back.
        ExpectLook(State::Active, button->disabledTint, disabled, "pressed again");
        Up(On());
    }
    EXPECT_EQ(clicks.size(), 2u) << "no further clicks";
    MoveTo(Off());
    ExpectLook(State::Ready, button->disabledTint, disabled, "left while disabled");
}

TEST_F(SpriteButtonScene, WithoutAHoverSpriteLeavingKeepsTheImageButRestoresTheColour)
{
    // An empty hover sprite also changes what leaving does. The press puts the active image on,
    // and with no hover sprite the button does not put the normal image back, so only the colour
    // returns.
    Make([this](SpriteButton& b) { b.hoverSprite = {}; });
    MoveTo(On());
    ExpectLook(State::Hover, button->hoverTint, normal, "no hover sprite keeps the image");
    Down(On());
    ExpectLook(State::Active, button->activeTint, active, "pressed");
    MoveTo(Off());
    ExpectLook(State::Ready, Color{0.9f, 0.8f, 0.7f, 1.0f}, active, "the pressed image stays");
}

TEST_F(SpriteButtonScene, InteractableWrittenByCodeShowsWithTheNextPointerEvent)
{
    Make();
    button->SetInteractable(false);
    // SetInteractable stores the value without touching the renderer. The disabled look appears
    // when the pointer enters below.
    EXPECT_EQ(renderer->color, (Color{0.9f, 0.8f, 0.7f, 1.0f})) << "no refresh on writing";
    MoveTo(On());
    ExpectLook(State::Hover, button->disabledTint, disabled, "entered while off");
    Down(On());
    Up(On());
    EXPECT_TRUE(clicks.empty());
    button->SetInteractable(true);
    MoveTo(Off());
    // Leaving is the first event after switching back on, so it restores the colour and the image
    // in one step.
    ExpectLook(State::Ready, Color{0.9f, 0.8f, 0.7f, 1.0f}, normal, "left after switching on");
}

TEST(SpriteButtonDefaults, TakeTheChildSpriteAddATriggerAndCopyTheImage)
{
    test_support::HeadlessGame game;
    // Stays open to the end of the test, and no frame is stepped, so what is checked comes from
    // ApplyDesignDefaults alone.
    World::SetupScope scope(game.world());
    GameObject& object = game.world().CreateObject("Button");
    GameObject& child = game.world().CreateObject("Picture", &object);
    const Sprite picture = Sprite::Create(std::make_shared<Texture>(240, 120, Color32{1, 2, 3, 255}));
    auto& renderer = child.AddComponent<SpriteRenderer>(picture);
    auto& button = object.AddComponent<SpriteButton>();
    button.ApplyDesignDefaults();
    EXPECT_EQ(button.targetGraphic.Get(), &renderer);
    // The collider is added to the button's own object even though the graphic sits on the child.
    auto* box = object.GetComponent<BoxCollider2D>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isTrigger);
    // The 240 x 120 picture measures 2 x 1 units, at 120 pixels per unit.
    EXPECT_EQ(box->size, (Vec2{2.0f, 1.0f}));
    EXPECT_TRUE(button.hoverSprite == picture && button.activeSprite == picture && button.disabledSprite == picture);

    GameObject& other = game.world().CreateObject("Other");
    other.AddComponent<SpriteRenderer>(picture);
    auto& solid = other.AddComponent<BoxCollider2D>(Vec2{3.0f, 3.0f}, false);
    other.AddComponent<SpriteButton>().ApplyDesignDefaults();
    EXPECT_TRUE(solid.isTrigger) << "an existing collider becomes the trigger";
    // The existing collider is reused, so the object must not end up with a second one.
    EXPECT_EQ(other.GetComponents<Collider2D>().size(), 1u);
}

} // namespace
