/*
 * Drives a DragController and Draggable cards with queued pointer events in a headless game. Tests
 * give positions in world units, the fixture turns them into pixels, and nothing reacts until a
 * frame is stepped. The results are read from the shared event list, the clip on the one speaker
 * and the card's position. A held card covers 20 times the frame time of its remaining way in each
 * frame, which is where the expected positions come from.
 */
#include "engine/audio/audio_source.hpp"
#include "engine/core/game_object.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/box_collider_2d.hpp"
#include "engine/physics/rigidbody_2d.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "input/cursor_visibility.hpp"
#include "input/drag_controller.hpp"
#include "input/drag_controller_screen_area.hpp"
#include "input/draggable.hpp"
#include "tests/support/headless_game.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/support/wav_tone.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr int kCardLayer = 8;

/// Notes the trigger areas it is over, as a battlefield slot's card does.
class SlotWatcher : public Component
{
  public:
    std::vector<std::string> over;

  protected:
    void OnTriggerEnter2D(Collider2D& other) override { over.push_back(other.gameObject().name()); }
    // Erases every entry with that name, so two areas of the same name would both vanish when one
    // is left. Give the areas in a test different names.
    void OnTriggerExit2D(Collider2D& other) override { std::erase(over, other.gameObject().name()); }
};

// A 1280 x 720 output showing the 16 x 9 frame: 80 pixels per world unit, origin at the centre.
struct DragTest : ::testing::Test
{
    test_support::HeadlessGame game{test_support::SizedConfig(1280, 720)};
    test_support::TempDir dir;
    Input& input = *game.subsystems().input;
    DragController* controller = nullptr;
    AudioSource* speaker = nullptr;
    AudioClip begin;
    AudioClip end;
    std::vector<std::string> events;
    std::vector<Subscription> subscriptions;

    void SetUp() override
    {
        // Two separate clips, so that comparing `speaker->clip` tells which of the two sounds was
        // set last.
        test_support::WriteToneWav(dir / "begin.wav", 0.3);
        test_support::WriteToneWav(dir / "end.wav", 0.3);
        begin = AudioClip::Load((dir / "begin.wav").string());
        end = AudioClip::Load((dir / "end.wav").string());
        GameObject& camera = game.world().CreateObject("Main Camera");
        camera.SetTag("MainCamera");
        camera.transform().localPosition = {0.0f, 0.0f, -10.0f};
        // Half the frame height: 2 x 4.5 = 9 units over 720 pixels gives the 80 pixels per unit
        // used by Screen(). Change one and the other has to follow.
        camera.AddComponent<Camera>().orthographicSize = 4.5f;
        GameObject& control = game.world().CreateObject("DragController");
        speaker = &control.AddComponent<AudioSource>();
        controller = &control.AddComponent<DragController>();
        controller->layer = kCardLayer;
        controller->audioSrc = speaker;
        controller->dragBeginSound = begin;
        controller->dragEndSound = end;
        game.StepFrames(1);
    }

    // Pixel y grows downward, hence the minus. World {0.2, 0.1} becomes pixel {656, 352}.
    static Vec2 Screen(Vec2 world) { return {640.0f + world.x * 80.0f, 360.0f - world.y * 80.0f}; }

    // Builds a 2 x 2.8 card on the controller's layer and wires its three events into the shared
    // list. With a body the card is moved by the physics step, otherwise through its transform.
    // Callers step one frame before pressing on it.
    Draggable& MakeCard(const char* name, Vec3 position, bool withBody = false)
    {
        World::SetupScope scope(game.world());
        GameObject& card = game.world().CreateObject(name);
        card.SetLayer(kCardLayer);
        card.transform().localPosition = position;
        auto& sprite = card.AddComponent<SpriteRenderer>();
        sprite.sortingOrder = 3;
        card.AddComponent<BoxCollider2D>(Vec2{2.0f, 2.8f}, true);
        if (withBody)
        {
            auto& body = card.AddComponent<Rigidbody2D>(RigidbodyType2D::Dynamic);
            // Without this the dynamic body would fall away from its place before the press and
            // again after the drop.
            body.gravityScale = 0.0f;
        }
        auto& draggable = card.AddComponent<Draggable>();
        draggable.usePhysicsBody = withBody;
        draggable.sortingLayerOrderPickupOffset = 10;
        subscriptions.push_back(draggable.onDragBegin.Subscribe([this] { events.push_back("begin"); }));
        subscriptions.push_back(draggable.onTouch.Subscribe([this] { events.push_back("touch"); }));
        subscriptions.push_back(draggable.onDragEnd.Subscribe([this] { events.push_back("end"); }));
        return draggable;
    }

    // The move goes in ahead of the button so that the pointer is already over the target when the
    // press is handled.
    void Press(Vec2 world)
    {
        input.QueuePointerMove(Screen(world));
        input.QueuePointerDown(Screen(world));
    }
    void MoveTo(Vec2 world) { input.QueuePointerMove(Screen(world)); }
    void Release(Vec2 world) { input.QueuePointerUp(Screen(world)); }
    float X(const Draggable& d) const { return d.transform().Position().x; }
};

TEST_F(DragTest, PressAndReleaseInOneFrameIsATouchAndTheEndSoundReplacesTheBeginSound)
{
    Draggable& card = MakeCard("card", {0.0f, 0.0f, 0.0f});
    game.StepFrames(1);
    // Both halves of the click are queued before the single step, so the whole begin, touch, end
    // sequence has to happen within one frame. The two sounds share a speaker, which leaves the
    // end clip on it.
    Press({0.2f, 0.1f});
    Release({0.2f, 0.1f});
    game.StepFrames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"begin", "touch", "end"}));
    EXPECT_EQ(speaker->clip, end);
    EXPECT_TRUE(speaker->IsPlaying());
    EXPECT_FALSE(card.dragged);
    EXPECT_FALSE(controller->draggedObject);
}

TEST_F(DragTest, TheObjectFollowsAThirdOfTheRemainingWayPerFrameAtSixtyFrames)
{
    Draggable& card = MakeCard("card", {0.0f, 0.0f, 0.0f});
    game.StepFrames(1);
    Press({0.0f, 0.0f});
    game.StepFrames(1);
    EXPECT_EQ(speaker->clip, begin);
    EXPECT_TRUE(card.dragged);
    MoveTo({3.0f, 0.0f});
    // At 60 frames per second the share is 20 / 60 = 1/3, so 2/3 of the distance remains after
    // each frame: x is 1, then 1.667, then 2.111, and about 2.737 after the sixth.
    for (int frame = 1; frame <= 6; ++frame)
    {
        game.StepFrames(1);
        EXPECT_NEAR(X(card), 3.0f * (1.0f - std::pow(2.0f / 3.0f, static_cast<float>(frame))), 1e-4f) << frame;
    }
    // The target is already at the pointer while the card itself still trails behind it.
    EXPECT_EQ(card.DesiredPosition(), Vec3(3.0f, 0.0f, 0.0f));
}

TEST_F(DragTest, ASlowFrameLandsOnThePointerAtOnce)
{
    Draggable& card = MakeCard("card", {0.0f, 0.0f, 0.0f});
    game.StepFrames(1);
    Press({0.0f, 0.0f});
    game.StepFrames(1);
    MoveTo({2.0f, 1.0f});
    game.engine().Step(0.05f); // 20 x 0.05 = 1
    EXPECT_NEAR(X(card), 2.0f, 1e-5f);
    EXPECT_NEAR(card.transform().Position().y, 1.0f, 1e-5f);
    MoveTo({0.0f, 1.0f});
    // From x = 2 toward 0 the share is 20 x 0.025 = 0.5, which leaves the card at 1.
    game.engine().Step(0.025f); // half the way
    EXPECT_NEAR(X(card), 1.0f, 1e-5f);
}

TEST_F(DragTest, TouchIsMeasuredByTheObjectsTravelNotThePointers)
{
    struct Case
    {
        const char* what;
        Vec2 releaseAt;
        int framesBeforeRelease;
        bool touch;
    };
    // One frame moves the card a third of the pointer's way: 0.6 gives 0.2 and still counts as a
    // touch, 0.9 gives 0.3 and does not. Thirty frames bring it almost the full 0.5, so a shorter
    // pointer movement than the first flick ends as a drag.
    const Case cases[] = {
        {"a flick whose object trails by 0.2 is a touch", {0.6f, 0.0f}, 1, true},
        {"a flick of 0.9 moves the object 0.3: no touch", {0.9f, 0.0f}, 1, false},
        {"a slow drag of 0.5 is a drag", {0.5f, 0.0f}, 30, false},
        {"a held press without movement is a touch", {0.0f, 0.0f}, 30, true},
    };
    for (const Case& c : cases)
    {
        events.clear();
        Draggable& card = MakeCard(c.what, {0.0f, 0.0f, 0.0f});
        game.StepFrames(1);
        Press({0.0f, 0.0f});
        game.StepFrames(1);
        MoveTo(c.releaseAt);
        game.StepFrames(c.framesBeforeRelease);
        Release(c.releaseAt);
        game.StepFrames(1);
        const std::vector<std::string> expected =
            c.touch ? std::vector<std::string>{"begin", "touch", "end"} : std::vector<std::string>{"begin", "end"};
        EXPECT_EQ(events, expected) << c.what;
        // Each case puts its card at the origin on the same layer, so a leftover card would
        // compete for the next press. The frame that follows passes before the next card is made.
        game.world().Destroy(card.gameObject());
        game.StepFrames(1);
    }
}

TEST_F(DragTest, TheAreaStopsTheObjectAtTheRightEdgeAndKeepsItsDepth)
{
    // No dragArea is assigned here; the test relies on the area the controller has by itself,
    // whose right edge lies at 8, half of the 16-unit frame.
    controller->limitDragWithinArea = true;
    Draggable& card = MakeCard("card", {0.0f, 0.0f, -1.0f});
    game.StepFrames(1);
    Press({0.0f, 0.0f});
    game.StepFrames(1);
    ASSERT_TRUE(card.dragged);
    input.QueuePointerMove({1600.0f, 360.0f}); // 12 units right, off the screen
    game.StepFrames(60);
    EXPECT_NEAR(X(card), 8.0f, 1e-4f);
    EXPECT_FLOAT_EQ(card.transform().Position().z, -1.0f);
    // The target itself is held at the edge, not just the card, so the card approaches 8 and does
    // not chase the pointer at 12.
    EXPECT_EQ(card.DesiredPosition().x, 8.0f);
}

TEST_F(DragTest, AnInactiveControllerStartsNoDragButEndsTheOneInProgress)
{
    Draggable& card = MakeCard("card", {0.0f, 0.0f, 0.0f});
    game.StepFrames(1);
    Press({0.0f, 0.0f});
    game.StepFrames(1);
    // Switched off in mid-drag: the flag blocks new presses, while the release below must still
    // raise the end event and set the end sound.
    controller->active = false;
    MoveTo({1.0f, 0.0f});
    // Twenty frames bring the card almost the whole unit, too far for a touch, so the expected
    // list holds only begin and end.
    game.StepFrames(20);
    Release({1.0f, 0.0f});
    game.StepFrames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"begin", "end"}));
    EXPECT_EQ(speaker->clip, end);

    events.clear();
    // Silences the end sound of the first drag; otherwise IsPlaying() could not show that the
    // second press stayed silent.
    speaker->Stop();
    Press({1.0f, 0.0f});
    game.StepFrames(1);
    EXPECT_FALSE(card.dragged);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(speaker->IsPlaying());
}

TEST_F(DragTest, DisablingWhileHeldStopsFollowingAndTheReleaseOnlySounds)
{
    Draggable& card = MakeCard("card", {0.0f, 0.0f, 0.0f});
    game.StepFrames(1);
    Press({0.0f, 0.0f});
    game.StepFrames(1);
    MoveTo({3.0f, 0.0f});
    game.StepFrames(2);
    // Raises the end event within the call, without a frame and without a touch check. The card
    // has made two steps by now and stands at 3 x (1 - 4/9), about 1.667.
    card.EndDragAndDisableSelf();
    EXPECT_EQ(events, (std::vector<std::string>{"begin", "end"})) << "no touch check";
    const float stoppedAt = X(card);
    game.StepFrames(10);
    EXPECT_EQ(X(card), stoppedAt);
    // Stopped so that the sound heard after the release can only come from the release itself.
    speaker->Stop();
    Release({3.0f, 0.0f});
    game.StepFrames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"begin", "end"}));
    EXPECT_EQ(speaker->clip, end);
    EXPECT_TRUE(speaker->IsPlaying());

    events.clear();
    // Aims at where the card stopped, not at the pointer's last place, so that the press really
    // lands on its collider.
    Press({X(card), 0.0f});
    game.StepFrames(1);
    EXPECT_FALSE(card.dragged) << "a disabled draggable stays put";
    EXPECT_EQ(speaker->clip, begin) << "but the controller still sounds";
}

TEST_F(DragTest, TheSpriteIsLiftedWhileHeld)
{
    Draggable& card = MakeCard("card", {0.0f, 0.0f, 0.0f});
    card.showAndHideMouseCursor = true;
    auto* sprite = card.gameObject().GetComponent<SpriteRenderer>();
    game.StepFrames(1);
    // The order from before the pickup is noted by the first frame; the release goes back to this
    // value.
    EXPECT_EQ(card.initialSortingLayerOrder, 3);
    Press({0.0f, 0.0f});
    game.StepFrames(1);
    // The sprite's own 3 plus the pickup offset of 10 set in MakeCard.
    EXPECT_EQ(sprite->sortingOrder, 13);
    EXPECT_FALSE(CursorVisibility::Visible());
    Release({0.0f, 0.0f});
    game.StepFrames(1);
    EXPECT_EQ(sprite->sortingOrder, 3);
    EXPECT_TRUE(CursorVisibility::Visible());
}

TEST_F(DragTest, APressOnAColliderWithoutDraggableClearsThePickAndIsSilent)
{
    GameObject& slot = game.world().CreateObject("slot");
    // Same layer as the cards, so the press does hit this collider; what it lacks is a Draggable,
    // which leaves the pick empty and the speaker silent.
    slot.SetLayer(kCardLayer);
    slot.AddComponent<BoxCollider2D>(Vec2{2.0f, 2.0f}, true);
    game.StepFrames(1);
    Press({0.0f, 0.0f});
    game.StepFrames(1);
    EXPECT_FALSE(controller->draggedObject);
    EXPECT_FALSE(speaker->IsPlaying());
}

TEST_F(DragTest, OnlyTheControllersLayerIsPicked)
{
    Draggable& card = MakeCard("card", {0.0f, 0.0f, 0.0f});
    card.gameObject().SetLayer(kCardLayer + 1);
    game.StepFrames(1);
    Press({0.0f, 0.0f});
    game.StepFrames(1);
    EXPECT_FALSE(card.dragged);
    // 8 + 1 + 32 = 41, and 41 modulo 32 is 9, the layer the card was moved to.
    controller->layer = kCardLayer + 1 + 32; // the layer index wraps
    // Ends the failed press first, since a button that is still down cannot start a new one.
    Release({0.0f, 0.0f});
    game.StepFrames(1);
    Press({0.0f, 0.0f});
    game.StepFrames(1);
    EXPECT_TRUE(card.dragged);
}

TEST_F(DragTest, ABodyMovedInThePhysicsStepIsDroppedOnATriggerSlot)
{
    GameObject& slot = game.world().CreateObject("slot");
    slot.transform().localPosition = {4.0f, 0.0f, 0.0f};
    // The slot spans x from 2.9 to 5.1 and the card starts at -1 to 1, so they do not overlap
    // until the card is carried over. The slot is not put on the card layer, so it cannot be
    // picked.
    slot.AddComponent<BoxCollider2D>(Vec2{2.2f, 3.0f}, true);
    Draggable& card = MakeCard("card", {0.0f, 0.0f, 0.0f}, true);
    auto& watcher = card.gameObject().AddComponent<SlotWatcher>();
    auto* body = card.gameObject().GetComponent<Rigidbody2D>();
    std::vector<std::string> overAtDrop;
    // Copies the list at the moment of the drop, which shows that the slot is still known when the
    // end event runs. The callback refers to locals of this test but is kept by the fixture, so
    // the drag must be over before the body returns.
    subscriptions.push_back(card.onDragEnd.Subscribe([&] { overAtDrop = watcher.over; }));
    game.StepFrames(1);
    Press({0.0f, 0.0f});
    game.StepFrames(1);
    // The body is kinematic while held, and its former type has to come back on release.
    EXPECT_EQ(body->bodyType(), RigidbodyType2D::Kinematic);
    MoveTo({4.0f, 0.0f});
    // The physics step runs before Update, so the body sets off on the frame after the pointer moved;
    // then one step per frame covers a third of the remaining way.
    game.StepFrames(2);
    EXPECT_NEAR(card.CurrentPosition().x, 4.0f / 3.0f, 1e-3f);
    game.StepFrames(40);
    EXPECT_NEAR(card.CurrentPosition().x, 4.0f, 1e-3f);
    Release({4.0f, 0.0f});
    game.StepFrames(1);
    EXPECT_EQ(overAtDrop, std::vector<std::string>{"slot"});
    EXPECT_EQ(body->bodyType(), RigidbodyType2D::Dynamic) << "the body type is restored";
    EXPECT_EQ(events, (std::vector<std::string>{"begin", "end"}));
}

TEST_F(DragTest, DelayedActivationSwitchesTheControllerOnAfterGameTime)
{
    controller->active = false;
    game.time().timeScale = 0.5f;
    controller->DelayedActivation(0.5f);
    // At half speed the delay of 0.5 game seconds takes one second of stepping: 0.95 gives 0.475,
    // still too early, and the further 0.1 brings it to 0.525.
    game.StepSeconds(0.95);
    EXPECT_FALSE(controller->active);
    game.StepSeconds(0.1);
    EXPECT_TRUE(controller->active);
}

TEST_F(DragTest, TheScreenAreaIsTheVisibleFrame)
{
    {
        World::SetupScope scope(game.world());
        auto& area = controller->gameObject().AddComponent<DragControllerScreenArea>();
        area.BindDefaults();
    }
    // Checked before any frame is stepped: adding the component and closing the setup scope is
    // enough to turn the limit on.
    EXPECT_TRUE(controller->limitDragWithinArea);
    // Emptied so that the values below must have been written during the next frame. They follow
    // from the camera: 2 x 4.5 = 9 high, 16 wide, with the corner at minus half of each.
    controller->dragArea = {};
    game.StepFrames(1);
    EXPECT_NEAR(controller->dragArea.x, -8.0f, 1e-4f);
    EXPECT_NEAR(controller->dragArea.y, -4.5f, 1e-4f);
    EXPECT_NEAR(controller->dragArea.width, 16.0f, 1e-4f);
    EXPECT_NEAR(controller->dragArea.height, 9.0f, 1e-4f);
}

} // namespace
