/*
 * Steps a headless engine frame by frame and checks how a sequence of two scale tweens plays, with
 * completion callbacks writing to a trace. Pulse builds the sequence that all but the last test
 * share; the order and length of the trace then show which callbacks ran. Frames last 1/60 s, so a
 * frame count is also a time: 23 frames (0.383 s) are the first to cover the pulse's 0.375 s.
 */
#include "engine/core/engine.hpp"
#include "engine/log/log.hpp"
#include "engine/tween/tween_sequence.hpp"
#include "engine/tween/tweens.hpp"
#include "tests/support/headless_engine.hpp"

#include <gtest/gtest.h>

using namespace engine;
using test_support::HeadlessEngine;

namespace {

// host comes first because the other members are initialised from it, in declaration order. text
// owns the callbacks and its transform is what gets scaled, so killing or destroying it reaches
// the whole pulse.
struct TweenSequencing : ::testing::Test
{
    HeadlessEngine host;
    Tweens& tweens = host.engine().AddSubsystem<Tweens>();
    GameObject& text = host.world().CreateObject("score");
    Transform& transform = text.transform();

    // The score pulse: up to 1.15 in 0.125 s, back to 1 in 0.25 s.
    TweenSequence Pulse(std::vector<std::string>& trace)
    {
        // The callbacks refer to the caller's trace, so that vector must outlive every frame in
        // which the sequence can still run.
        return TweenSequence::Create()
            .Append(Tween::Scale(transform, 1.15f, 0.125f)
                        .SetEase(Ease::OutCubic)
                        .OnComplete(text, [&] { trace.push_back("up"); }))
            .Append(Tween::Scale(transform, 1.0f, 0.25f)
                        .SetEase(Ease::InOutCubic)
                        .OnComplete(text, [&] { trace.push_back("down"); }))
            .OnComplete(text, [&] { trace.push_back("pulse"); });
    }
};

TEST_F(TweenSequencing, StepsRunOneAfterAnotherThenTheSequenceCompletesOnce)
{
    std::vector<std::string> trace;
    TweenSequence pulse = Pulse(trace);
    std::vector<float> scales;
    for (int frame = 0; frame < 40; ++frame)
    {
        host.StepFrames(1);
        scales.push_back(transform.localScale.x);
        if (frame == 6)
        {
            EXPECT_TRUE(trace.empty()) << "0.117 s: still rising";
        }
        if (frame == 7)
        {
            EXPECT_EQ(trace, std::vector<std::string>{"up"}) << "0.133 s: first step over";
        }
    }
    // Frames 0..7 rise to the peak, then the second step brings it down: one peak, no second rise.
    const auto peak = std::max_element(scales.begin(), scales.end());
    EXPECT_NEAR(*peak, 1.15f, 0.01f);
    // peak + 1 keeps the peak in the rising half. In the falling half std::greater lets equal
    // neighbours pass, such as the run of 1.0 after the end.
    EXPECT_TRUE(std::is_sorted(scales.begin(), peak + 1));
    EXPECT_TRUE(std::is_sorted(peak, scales.end(), std::greater<float>()));
    EXPECT_EQ(transform.localScale.x, 1.0f);
    EXPECT_EQ(trace, (std::vector<std::string>{"up", "down", "pulse"}));
    EXPECT_FALSE(pulse.IsActive());
}

TEST_F(TweenSequencing, SequenceEndsInTheFrameItsStepsAddUpTo)
{
    std::vector<std::string> trace;
    Pulse(trace);
    host.StepFrames(22); // 0.367 s
    EXPECT_EQ(trace, std::vector<std::string>{"up"});
    host.StepFrames(1); // 0.383 s >= 0.375 s
    EXPECT_EQ(trace, (std::vector<std::string>{"up", "down", "pulse"}));
}

TEST_F(TweenSequencing, KillingTheTargetStopsTheSequenceAndCompleteRunsEveryCallback)
{
    std::vector<std::string> trace;
    Pulse(trace);
    host.StepFrames(3);
    // The result is 1 although the sequence holds two steps: the whole pulse counts once.
    EXPECT_EQ(Tween::Kill(text), 1);
    host.StepFrames(40);
    EXPECT_TRUE(trace.empty());

    Pulse(trace);
    host.StepFrames(3);
    EXPECT_EQ(Tween::Kill(text, true), 1);
    EXPECT_EQ(transform.localScale.x, 1.0f);
    EXPECT_EQ(trace, (std::vector<std::string>{"up", "down", "pulse"}));
}

TEST_F(TweenSequencing, DestroyedStepTargetStopsTheSequenceSafely)
{
    std::vector<std::string> trace;
    Pulse(trace);
    host.StepFrames(4);
    host.world().Destroy(text);
    host.StepFrames(40);
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenSequencing, DelayAndRealTimeApplyToTheWholeSequence)
{
    std::vector<std::string> trace;
    host.time().timeScale = 0.0f;
    Pulse(trace).SetDelay(0.5f).SetUpdate(true);
    host.StepFrames(29);
    EXPECT_EQ(transform.localScale.x, 1.0f) << "still waiting out the delay";
    // 29 + 24 = 53 frames are 0.883 s, the first to reach 0.5 s of delay plus 0.375 s of pulse.
    host.StepFrames(24);
    EXPECT_EQ(trace, (std::vector<std::string>{"up", "down", "pulse"})) << "real time ignores the stopped clock";
}

TEST_F(TweenSequencing, ATweenThatAlreadyRanCannotBeAppended)
{
    LogCapture log;
    Tween running = Tween::Scale(transform, 2.0f, 1.0f);
    host.StepFrames(1);
    TweenSequence sequence = TweenSequence::Create().Append(running);
    EXPECT_FALSE(log.Texts(LogLevel::Error).empty());
    // With the frame above this makes 61 frames, or 1.017 s, enough for the 1 s tween to finish.
    host.StepFrames(60);
    EXPECT_EQ(transform.localScale.x, 2.0f) << "the tween kept running on its own";
    EXPECT_FALSE(sequence.IsActive()) << "the empty sequence completed";
}

} // namespace
