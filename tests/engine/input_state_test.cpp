/*
 * Feeds pointer, key, text and touch events into the input subsystem and checks what game code can
 * read in each frame. Events are queued first and take effect when the next frame begins, before
 * components update. Held is the state left after a frame's events, whereas the down and up edges
 * last for that one frame. Touches also drive the pointer, so both views are compared side by
 * side.
 */
#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/input/input.hpp"
#include "tests/support/headless_engine.hpp"

#include <gtest/gtest.h>

using namespace engine;
using test_support::HeadlessEngine;

namespace {

class InputTest : public ::testing::Test
{
  protected:
    HeadlessEngine headless;
    // Has to follow headless, because the subsystem is added to the engine which that member owns.
    Input& input = headless.engine().AddSubsystem<Input>();

    void Frame() { headless.StepFrames(1); }

    // The three values are independent: a frame can report both edges, and held tells just how it
    // ended. The label is needed because a failure is reported at the lines below and not at the
    // caller.
    void ExpectPointer(bool down, bool held, bool up, const char* when)
    {
        EXPECT_EQ(input.PointerWentDown(), down) << when;
        EXPECT_EQ(input.PointerHeld(), held) << when;
        EXPECT_EQ(input.PointerWentUp(), up) << when;
    }
};

TEST_F(InputTest, NothingQueuedMeansNothingHappened)
{
    Frame();
    ExpectPointer(false, false, false, "idle");
    EXPECT_TRUE(input.Touches().empty());
    EXPECT_TRUE(input.TypedText().empty());
    EXPECT_FALSE(input.KeyHeld(Key::Space));
}

TEST_F(InputTest, QueuedEventsWaitForTheNextFrame)
{
    input.QueuePointerDown({5, 6});
    ExpectPointer(false, false, false, "before the frame");
    EXPECT_EQ(input.PointerPosition(), Vec2(0, 0));
    Frame();
    ExpectPointer(true, true, false, "in the frame");
}

// Held is already false when the frame is read, so code that watched held alone would miss this
// click; the edges keep it visible.
TEST_F(InputTest, ClickWithinOneFrameRegistersBothEdges)
{
    input.QueuePointerDown({100, 50});
    input.QueuePointerUp({100, 50});
    Frame();
    ExpectPointer(true, false, true, "click frame");
    EXPECT_EQ(input.PointerPosition(), Vec2(100, 50));
    Frame();
    ExpectPointer(false, false, false, "frame after");
}

TEST_F(InputTest, DragAcrossFrames)
{
    input.QueuePointerDown({10, 10});
    Frame();
    ExpectPointer(true, true, false, "press");
    EXPECT_EQ(input.PointerPosition(), Vec2(10, 10));

    for (int step = 1; step <= 3; ++step)
    {
        // The steps give (20, 15), (30, 20) and (40, 25). These are exact in float, so comparing
        // with == is sound.
        input.QueuePointerMove({10.0f + 10.0f * step, 10.0f + 5.0f * step});
        Frame();
        ExpectPointer(false, true, false, "moving");
        EXPECT_EQ(input.PointerPosition(), Vec2(10.0f + 10.0f * step, 10.0f + 5.0f * step));
    }
    // With nothing queued the button stays held; a frame without events clears edges, not state.
    Frame();
    ExpectPointer(false, true, false, "holding still");

    // The release carries its own position, and the pointer moves there although no move was
    // queued.
    input.QueuePointerUp({50, 30});
    Frame();
    ExpectPointer(false, false, true, "release");
    EXPECT_EQ(input.PointerPosition(), Vec2(50, 30));
    Frame();
    ExpectPointer(false, false, false, "after");
}

// Edges mark changes of state: an up while already up changes nothing, nor does a down while
// already down.
TEST_F(InputTest, RepeatedDownWhileHeldAndStrayUpDoNotFire)
{
    input.QueuePointerUp({1, 1});
    Frame();
    ExpectPointer(false, false, false, "up without down");
    input.QueuePointerDown({1, 1});
    Frame();
    input.QueuePointerDown({2, 2});
    Frame();
    ExpectPointer(false, true, false, "second down while held");
}

// Same two events as a click but in the other order, so the frame ends with the pointer held and
// still reports both edges.
TEST_F(InputTest, ReleaseAndPressAgainInOneFrame)
{
    input.QueuePointerDown({1, 1});
    Frame();
    input.QueuePointerUp({1, 1});
    input.QueuePointerDown({3, 3});
    Frame();
    ExpectPointer(true, true, true, "up then down");
}

TEST_F(InputTest, EveryKeyHasHeldDownAndUp)
{
    // Casting the counter requires the Key values to run from 0 without gaps, with Count last.
    for (int k = 0; k < static_cast<int>(Key::Count); ++k)
    {
        const Key key = static_cast<Key>(k);
        SCOPED_TRACE(k);
        input.QueueKey(key, true);
        Frame();
        EXPECT_TRUE(input.KeyWentDown(key));
        EXPECT_TRUE(input.KeyHeld(key));
        EXPECT_FALSE(input.KeyWentUp(key));
        // Catches two keys sharing one state, and also an earlier key that was not released.
        for (int other = 0; other < static_cast<int>(Key::Count); ++other)
        {
            if (other != k)
            {
                EXPECT_FALSE(input.KeyHeld(static_cast<Key>(other)));
            }
        }

        input.QueueKey(key, true); // auto-repeat while held
        Frame();
        EXPECT_FALSE(input.KeyWentDown(key)) << "holding does not repeat";
        EXPECT_TRUE(input.KeyHeld(key));

        input.QueueKey(key, false);
        Frame();
        EXPECT_FALSE(input.KeyWentDown(key));
        EXPECT_FALSE(input.KeyHeld(key));
        EXPECT_TRUE(input.KeyWentUp(key));
        // A frame without events ends the release edge.
        Frame();
        EXPECT_FALSE(input.KeyWentUp(key));
    }
}

TEST_F(InputTest, KeyTappedWithinOneFrame)
{
    input.QueueKey(Key::Escape, true);
    input.QueueKey(Key::Escape, false);
    Frame();
    EXPECT_TRUE(input.KeyWentDown(Key::Escape));
    EXPECT_TRUE(input.KeyWentUp(Key::Escape));
    EXPECT_FALSE(input.KeyHeld(Key::Escape));
}

// Pieces are joined in the order they were queued, an empty piece adds nothing, and the text is
// dropped when the next frame begins.
TEST_F(InputTest, TypedTextCollectsOneFrame)
{
    input.QueueText("Ž");
    input.QueueText("ola");
    input.QueueText("");
    Frame();
    EXPECT_EQ(input.TypedText(), "Žola");
    Frame();
    EXPECT_EQ(input.TypedText(), "");
}

TEST_F(InputTest, TouchPhasesAndTheFirstTouchDrivesThePointer)
{
    // Finger ids are labels and not positions in the list: finger 7 is found at index 0.
    input.QueueTouch(7, {10, 10}, TouchPhase::Began);
    Frame();
    ASSERT_EQ(input.Touches().size(), 1u);
    EXPECT_EQ(input.Touches()[0].fingerId, 7);
    EXPECT_EQ(input.Touches()[0].phase, TouchPhase::Began);
    ExpectPointer(true, true, false, "touch began");
    EXPECT_EQ(input.PointerPosition(), Vec2(10, 10));

    // A finger that sends no event stays listed and turns Stationary, so game code need not
    // remember it.
    Frame();
    ASSERT_EQ(input.Touches().size(), 1u);
    EXPECT_EQ(input.Touches()[0].phase, TouchPhase::Stationary);
    ExpectPointer(false, true, false, "touch held");

    input.QueueTouch(7, {20, 15}, TouchPhase::Moved);
    Frame();
    EXPECT_EQ(input.Touches()[0].phase, TouchPhase::Moved);
    EXPECT_EQ(input.Touches()[0].position, Vec2(20, 15));
    EXPECT_EQ(input.PointerPosition(), Vec2(20, 15));

    input.QueueTouch(7, {25, 15}, TouchPhase::Ended);
    Frame();
    // The ended touch stays listed for this one frame, which lets game code see the Ended phase
    // and the last position.
    ASSERT_EQ(input.Touches().size(), 1u);
    EXPECT_EQ(input.Touches()[0].phase, TouchPhase::Ended);
    ExpectPointer(false, false, true, "touch ended");
    EXPECT_EQ(input.PointerPosition(), Vec2(25, 15));

    Frame();
    EXPECT_TRUE(input.Touches().empty()) << "an ended touch is gone a frame later";
    ExpectPointer(false, false, false, "after");
}

TEST_F(InputTest, OnlyTheFirstTouchMovesThePointer)
{
    input.QueueTouch(1, {10, 10}, TouchPhase::Began);
    Frame();
    // The second finger lands while the first still holds the pointer, so it gets no down edge and
    // does not move the pointer.
    input.QueueTouch(2, {200, 200}, TouchPhase::Began);
    Frame();
    ASSERT_EQ(input.Touches().size(), 2u);
    EXPECT_EQ(input.Touches()[0].phase, TouchPhase::Stationary);
    EXPECT_EQ(input.Touches()[1].phase, TouchPhase::Began);
    ExpectPointer(false, true, false, "second finger down");
    EXPECT_EQ(input.PointerPosition(), Vec2(10, 10));

    input.QueueTouch(2, {210, 210}, TouchPhase::Moved);
    // Finger 2 moves and lifts within one frame, and finger 1 keeps the pointer at (10, 10).
    input.QueueTouch(2, {220, 220}, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(input.PointerPosition(), Vec2(10, 10));
    ExpectPointer(false, true, false, "second finger lifted");

    // A canceled touch releases the pointer just as an ended one does. Finger 2 ended a frame
    // earlier, so it has left the list.
    input.QueueTouch(1, {12, 12}, TouchPhase::Canceled);
    Frame();
    ASSERT_EQ(input.Touches().size(), 1u);
    EXPECT_EQ(input.Touches()[0].phase, TouchPhase::Canceled);
    ExpectPointer(false, false, true, "first finger lost");
}

// A touch shows one phase per frame, so Began is listed first and Ended is put off to the
// following frame. The pointer has separate edges and reports both in the first frame, and must
// not repeat the release in the second.
TEST_F(InputTest, TapWithinOneFrameShowsBeganThenEnded)
{
    input.QueueTouch(3, {40, 30}, TouchPhase::Began);
    input.QueueTouch(3, {40, 30}, TouchPhase::Ended);
    Frame();
    ASSERT_EQ(input.Touches().size(), 1u);
    EXPECT_EQ(input.Touches()[0].phase, TouchPhase::Began);
    ExpectPointer(true, false, true, "tap frame");
    Frame();
    ASSERT_EQ(input.Touches().size(), 1u);
    EXPECT_EQ(input.Touches()[0].phase, TouchPhase::Ended);
    ExpectPointer(false, false, false, "frame after the tap");
    Frame();
    EXPECT_TRUE(input.Touches().empty());
}

// A move from an unknown finger counts as its beginning, so the pointer still gets a down edge.
TEST_F(InputTest, MoveWithoutBeganStartsATouch)
{
    input.QueueTouch(4, {1, 2}, TouchPhase::Moved);
    Frame();
    ASSERT_EQ(input.Touches().size(), 1u);
    EXPECT_EQ(input.Touches()[0].phase, TouchPhase::Began);
    ExpectPointer(true, true, false, "touch seen first as a move");
}

/// Reads the pointer in Update, as game code does, and queues a key press from inside the frame.
class PointerReader : public Component
{
  public:
    // Counts frames in which the down edge was seen, so a press reported twice would give 2.
    int downFrames = 0;
    bool queued = false;

  protected:
    void Update() override
    {
        // Looks the subsystem up through the running engine, so an Input has to be added before
        // this component updates.
        Input* input = Engine::Current().Get<Input>();
        if (input->PointerWentDown()) ++downFrames;
        if (!queued)
        {
            input->QueueKey(Key::Enter, true);
            queued = true;
        }
    }
};

TEST_F(InputTest, GameCodeSeesOneDownPerPressAndItsOwnQueueNextFrame)
{
    auto& reader = headless.world().CreateObject("reader").AddComponent<PointerReader>();
    input.QueuePointerDown({1, 1});
    Frame();
    EXPECT_EQ(reader.downFrames, 1);
    // The reader queued Enter after this frame's events had been applied, so the key appears one
    // frame later.
    EXPECT_FALSE(input.KeyHeld(Key::Enter)) << "queued during the frame";
    Frame();
    EXPECT_TRUE(input.KeyWentDown(Key::Enter));
    // The pointer is never released here; five more held frames must not count as new presses.
    headless.StepFrames(5);
    EXPECT_EQ(reader.downFrames, 1);
}

} // namespace
