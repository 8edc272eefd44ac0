/*
 * Checks coroutine sequences that run on a component and are advanced by stepping a headless
 * engine frame by frame. The coroutines report through pointers to locals of the test, so those
 * locals have to outlive the last step that can resume them. Expected values follow from two
 * rules: a started sequence runs at once up to its first wait, and later progress comes with
 * stepped frames.
 */
#include "engine/core/engine.hpp"
#include "engine/log/log.hpp"
#include "tests/support/headless_engine.hpp"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace engine;
using test_support::HeadlessEngine;

namespace {

class Owner : public Component
{
};

struct SequenceTest : ::testing::Test
{
    // Declaration order matters: object and owner are references obtained through host, so host
    // has to be built first.
    HeadlessEngine host;
    GameObject& object = host.world().CreateObject("owner");
    Owner& owner = object.AddComponent<Owner>();
};

// Stores the frame number on which the wait ended; a stored 0 therefore means the sequence is
// still waiting.
Sequence WaitThenMark(float seconds, bool realTime, std::uint64_t* frameDone, const Time* time)
{
    if (realTime)
        co_await WaitForSecondsRealtime{seconds};
    else
        co_await WaitForSeconds{seconds};
    *frameDone = time->frameCount;
}

TEST_F(SequenceTest, GameTimeWaitsFollowTheTimeScaleRealTimeWaitsDoNot)
{
    host.time().timeScale = 0.5f;
    std::uint64_t gameDone = 0, realDone = 0;
    owner.StartSequence(WaitThenMark(1.0f, false, &gameDone, &host.time()));
    owner.StartSequence(WaitThenMark(1.0f, true, &realDone, &host.time()));
    host.StepFrames(200);
    EXPECT_EQ(realDone, 60u) << "one real second is 60 frames";
    EXPECT_EQ(gameDone, 120u) << "at half speed one game second takes two real seconds";
}

// Three frames have passed when the sequence starts, so a wait that ended immediately would store
// 3; the expected 4 shows that even zero seconds costs one frame.
TEST_F(SequenceTest, ZeroWaitLastsUntilTheNextFrame)
{
    std::uint64_t done = 0;
    host.StepFrames(3);
    owner.StartSequence(WaitThenMark(0.0f, false, &done, &host.time()));
    EXPECT_EQ(done, 0u);
    host.StepFrames(1);
    EXPECT_EQ(done, 4u);
}

Sequence Child(std::vector<int>* trace)
{
    trace->push_back(1);
    co_await NextFrame{};
    trace->push_back(2);
}

// The trace numbers give the expected order across both coroutines: 0 and 1 at the start, 2 and 3
// in one later frame because the parent resumes in the frame its child ends, and 4 once the flag
// is set.
Sequence Parent(std::vector<int>* trace, const bool* flag)
{
    trace->push_back(0);
    co_await Child(trace);
    trace->push_back(3);
    co_await WaitUntil{[flag] { return *flag; }};
    trace->push_back(4);
}

TEST_F(SequenceTest, NestedSequencesAndConditionsRunInOrder)
{
    std::vector<int> trace;
    bool flag = false;
    const SequenceId id = owner.StartSequence(Parent(&trace, &flag));
    EXPECT_EQ(trace, (std::vector<int>{0, 1})) << "runs synchronously to its first wait";
    host.StepFrames(1);
    EXPECT_EQ(trace, (std::vector<int>{0, 1, 2, 3}));
    host.StepFrames(5);
    EXPECT_TRUE(owner.IsSequenceRunning(id));
    flag = true;
    host.StepFrames(1);
    EXPECT_EQ(trace, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_FALSE(owner.IsSequenceRunning(id));
}

Sequence Forever(int* ticks)
{
    for (;;)
    {
        ++*ticks;
        co_await NextFrame{};
    }
}

TEST_F(SequenceTest, DeactivatingOrDestroyingTheOwnerEndsItsSequences)
{
    // One tick comes from the start itself and two from the stepped frames, which makes 3.
    int ticks = 0;
    const SequenceId id = owner.StartSequence(Forever(&ticks));
    host.StepFrames(2);
    EXPECT_EQ(ticks, 3);
    object.SetActive(false);
    EXPECT_FALSE(owner.IsSequenceRunning(id));
    host.StepFrames(2);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(owner.StartSequence(Forever(&ticks)), 0u) << "an inactive object cannot start sequences";

    object.SetActive(true);
    owner.StartSequence(Forever(&ticks));
    host.world().Destroy(object);
    host.StepFrames(3);
    EXPECT_EQ(host.world().sequences().RunningCount(), 0u);
}

// Stopping does not unwind the running body; it goes on to its next co_await and is never resumed,
// so the increment is not reached.
Sequence StopsItself(Owner* self, int* after)
{
    co_await NextFrame{};
    self->StopAllSequences();
    co_await NextFrame{};
    ++*after;
}

TEST_F(SequenceTest, StoppingFromInsideEndsAtTheNextWait)
{
    int after = 0, ticks = 0;
    owner.StartSequence(StopsItself(&owner, &after));
    owner.StartSequence(Forever(&ticks));
    host.StepFrames(4);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(host.world().sequences().RunningCount(), 0u);
}

TEST_F(SequenceTest, DelayedCallsCanBeCancelled)
{
    int calls = 0;
    owner.CallLater(0.5f, [&] { ++calls; });
    // Adding 100 tells the outcomes apart: 1 means just the kept call ran, 101 that both did.
    const SequenceId cancelled = owner.CallLater(0.5f, [&] { calls += 100; });
    owner.StopSequence(cancelled);
    host.StepSeconds(1.0);
    EXPECT_EQ(calls, 1);
}

// Waits a frame before throwing, so the exception arises while frames are being stepped and not
// inside StartSequence.
Sequence Throws()
{
    co_await NextFrame{};
    throw std::runtime_error("boom");
}

TEST_F(SequenceTest, AnErrorInASequenceIsLoggedAndEndsOnlyThatSequence)
{
    LogCapture capture;
    int ticks = 0;
    owner.StartSequence(Throws());
    owner.StartSequence(Forever(&ticks));
    host.StepFrames(2);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "A timed sequence stopped on an error: boom"));
    EXPECT_EQ(host.world().sequences().RunningCount(), 1u);
}

} // namespace
