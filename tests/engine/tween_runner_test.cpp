/*
 * Runs tweens inside a headless engine and checks their values, timing, callbacks and ownership. A
 * test starts tweens through the static functions of Tween, which need the Tweens subsystem that
 * the fixture registers, and then steps frames of a sixtieth of a second. Two owners matter
 * throughout: the target, whose destruction ends the tween, and the object passed to OnComplete,
 * whose destruction drops the callback. Frame counts follow from the durations, so 0.25 s is 15
 * frames.
 */
#include "engine/core/engine.hpp"
#include "engine/log/log.hpp"
#include "engine/tween/tween.hpp"
#include "engine/tween/tween_sequence.hpp"
#include "engine/tween/tweens.hpp"
#include "tests/support/headless_engine.hpp"

#include <gtest/gtest.h>

using namespace engine;
using test_support::HeadlessEngine;

namespace {

/// A component with a plain value to tween, so a test can destroy the value's owner.
class Gauge : public Component
{
  public:
    float level = 0.0f;
};

// The members initialize in this order, and each reference below points into host, so host must
// stay first.
struct TweenRunner : ::testing::Test
{
    HeadlessEngine host;
    Tweens& tweens = host.engine().AddSubsystem<Tweens>();
    GameObject& object = host.world().CreateObject("moved");
    Transform& transform = object.transform();
};

struct TransformCase
{
    const char* name;
    // Plain function pointers are enough: the lambdas in the table capture nothing and convert to
    // them.
    Tween (*start)(Transform&, Vec3, float);
    Vec3 (*read)(const Transform&);
    // World positions go through the parent's inverse matrix, which need not round-trip bit for bit.
    float tolerance;
};

TEST_F(TweenRunner, TransformTweensWriteTheExactEndValueInTheFrameTheirTimeIsUp)
{
    const TransformCase cases[] = {
        {"Move", &Tween::Move, [](const Transform& t) { return t.Position(); }, 1e-5f},
        {"MoveLocal", &Tween::MoveLocal, [](const Transform& t) { return t.localPosition; }, 0.0f},
        {"Scale", [](Transform& t, Vec3 v, float s) { return Tween::Scale(t, v, s); },
         [](const Transform& t) { return t.localScale; }, 0.0f},
        {"Rotate", &Tween::Rotate, [](const Transform& t) { return t.localEulerAngles; }, 0.0f},
    };
    GameObject& parent = host.world().CreateObject("parent");
    // An offset and scaled parent makes world and local positions differ, so Move and MoveLocal
    // cannot pass for each other.
    parent.transform().localPosition = {2.0f, -1.0f, 0.0f};
    parent.transform().localScale = Vec3(0.5f);
    object.SetParent(&parent);
    const Vec3 end{1.1f, 0.2f, -3.3f};
    for (const TransformCase& c : cases)
    {
        for (Ease ease : {Ease::Default, Ease::Linear, Ease::OutBack, Ease::InOutCubic})
        {
            // The previous pass left the transform at the end value; without a reset the "ended
            // early" check would fail at once.
            transform.localPosition = {0.3f, -1.7f, 2.0f};
            transform.localScale = Vec3(1.0f);
            transform.localEulerAngles = Vec3(0.0f);
            Tween tween = c.start(transform, end, 0.25f).SetEase(ease);
            // 0.25 s is 15 frames: after 14 the tween must still be running, and the next one ends
            // it.
            host.StepFrames(14);
            EXPECT_NE(c.read(transform), end) << c.name << " ended early";
            EXPECT_TRUE(tween.IsActive());
            host.StepFrames(1);
            const Vec3 got = c.read(transform);
            EXPECT_NEAR(got.x, end.x, c.tolerance) << c.name << " ease " << static_cast<int>(ease);
            EXPECT_NEAR(got.y, end.y, c.tolerance) << c.name;
            EXPECT_NEAR(got.z, end.z, c.tolerance) << c.name;
            EXPECT_FALSE(tween.IsActive());
        }
    }
}

TEST_F(TweenRunner, OutBackOvershootsBeforeSettling)
{
    transform.localScale = Vec3(0.0f);
    Tween::Scale(transform, 1.0f, 0.25f).SetEase(Ease::OutBack);
    float peak = 0.0f;
    // Twenty frames cover the 15 of the tween and a few more, so the last check also shows that
    // the value stays put.
    for (int frame = 0; frame < 20; ++frame)
    {
        host.StepFrames(1);
        peak = std::max(peak, transform.localScale.x);
    }
    EXPECT_GT(peak, 1.05f);
    EXPECT_EQ(transform.localScale, Vec3(1.0f));
}

TEST_F(TweenRunner, DelayHoldsTheStartUntilItIsOverAndTheStartValueIsReadThen)
{
    transform.localPosition = {0.0f, 0.0f, 0.0f};
    // Delay and duration are 30 frames each, so the tween ends on frame 60.
    Tween::MoveLocal(transform, {10.0f, 0.0f, 0.0f}, 0.5f).SetDelay(0.5f).SetEase(Ease::Linear);
    host.StepFrames(20);
    EXPECT_EQ(transform.localPosition.x, 0.0f) << "untouched during the delay";
    transform.localPosition.x = 4.0f; // moved by someone else during the delay
    host.StepFrames(10 + 15);         // delay over, then half the duration
    // From 4 to 10 the halfway point is 7. A start value read when the tween was made would give 5
    // instead.
    EXPECT_NEAR(transform.localPosition.x, 7.0f, 1e-3f) << "halfway from the value found when the delay ended";
    host.StepFrames(15);
    EXPECT_EQ(transform.localPosition.x, 10.0f);
}

TEST_F(TweenRunner, CompletionCallbackRunsOnceAfterTheEndValue)
{
    int calls = 0;
    Vec3 seenAtCallback{};
    Tween tween = Tween::Scale(transform, 2.0f, 0.1f).OnComplete(object, [&] {
        ++calls;
        seenAtCallback = transform.localScale;
    });
    host.StepFrames(30);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seenAtCallback, Vec3(2.0f));
    // Neither a late Complete nor a completing Kill may run the callback again, as the count at
    // the end shows.
    tween.Complete(); // already over: nothing more
    Tween::Kill(object, true);
    host.StepFrames(5);
    EXPECT_EQ(calls, 1);
}

TEST_F(TweenRunner, KillStopsTheTargetsTweensOnlyAndCompleteJumpsToTheEnd)
{
    GameObject& other = host.world().CreateObject("other");
    int calls = 0;
    Tween::MoveLocal(transform, {8.0f, 0.0f, 0.0f}, 1.0f).SetEase(Ease::Linear).OnComplete(object, [&] { ++calls; });
    Tween::Scale(transform, 3.0f, 1.0f).OnComplete(object, [&] { ++calls; });
    Tween::MoveLocal(other.transform(), {8.0f, 0.0f, 0.0f}, 0.5f);
    host.StepFrames(30);
    EXPECT_TRUE(Tween::IsTweening(object));
    // Tweens can be addressed through the transform or its object: both calls reach the same two,
    // and the return value counts those ended.
    EXPECT_EQ(Tween::Kill(transform), 2);
    const Vec3 frozen = transform.localPosition;
    host.StepFrames(60);
    EXPECT_EQ(transform.localPosition, frozen);
    // The scale tween was stopped after 30 of its 60 frames, so the end value must not appear.
    EXPECT_NE(transform.localScale, Vec3(3.0f));
    EXPECT_EQ(calls, 0) << "a plain kill calls nothing";
    EXPECT_EQ(other.transform().localPosition.x, 8.0f) << "the other object's tween ran on";

    Tween::Scale(transform, 3.0f, 1.0f).OnComplete(object, [&] { ++calls; });
    host.StepFrames(2);
    // Two frames into a tween of 60, the true argument writes the end value and runs the callback
    // before the tween ends.
    EXPECT_EQ(Tween::Kill(object, true), 1);
    EXPECT_EQ(transform.localScale, Vec3(3.0f));
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(Tween::IsTweening(object));
}

TEST_F(TweenRunner, DestroyedTargetEndsItsTweensWithoutCallingBack)
{
    GameObject& owner = host.world().CreateObject("gauge");
    Gauge& gauge = owner.AddComponent<Gauge>();
    int calls = 0;
    // The first argument ties the tween to the gauge. The lambdas hold a bare reference to it, so
    // they must not run once the gauge is destroyed.
    Tween::To(
        gauge, [&gauge] { return gauge.level; }, [&gauge](float v) { gauge.level = v; }, 1.0f, 0.5f)
        .OnComplete(object, [&] { ++calls; });
    // The callbacks belong to an object that stays alive, so a count of 0 is due to the destroyed
    // target alone.
    Tween::Move(owner.transform(), {5.0f, 5.0f, 0.0f}, 0.5f).OnComplete(object, [&] { ++calls; });
    host.StepFrames(10);
    host.world().Destroy(owner);
    host.StepFrames(60); // under ASan a write into the freed gauge or transform would be caught
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenRunner, DestroyingTheTargetFromItsOwnCallbackIsSafe)
{
    GameObject& card = host.world().CreateObject("card");
    Handle<GameObject> handle(card);
    // The card is destroyed while the runner is in the middle of completing its tween, with a
    // second tween of the same card still active.
    Tween::Scale(card.transform(), 1.1f, 0.25f).OnComplete(object, [&] { host.world().Destroy(card); });
    Tween::MoveLocal(card.transform(), {1.0f, 0.0f, 0.0f}, 1.0f);
    host.StepFrames(30);
    EXPECT_TRUE(handle.IsEmpty());
    // The second tween would last 60 frames, so after 30 a count of 0 means that destroying the
    // card ended it.
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

/// Tweens another object and counts its completions through `this`, like a bouncing button.
class Pulser : public Component
{
  public:
    // Belongs to another object, so destroying the pulser leaves the tweened transform alive.
    Transform* target = nullptr;
    int completions = 0;

    // Registers four callbacks owned by this component: one on the plain tween, one on the tween
    // in the sequence, one on the sequence itself and one through CallLater.
    void Pulse()
    {
        Tween::Scale(*target, 2.0f, 0.5f).OnComplete(*this, [this] { ++completions; });
        TweenSequence::Create()
            .Append(Tween::Scale(*target, 3.0f, 0.25f).OnComplete(*this, [this] { ++completions; }))
            .OnComplete(*this, [this] { ++completions; });
        CallLater(0.5f, [this] { ++completions; });
    }
};

TEST_F(TweenRunner, CallbacksOfADestroyedComponentAreDroppedWhileItsTweensRunOn)
{
    for (const bool wholeObject : {false, true})
    {
        SCOPED_TRACE(wholeObject ? "object destroyed" : "component destroyed");
        GameObject& button = host.world().CreateObject("button");
        Pulser& pulser = button.AddComponent<Pulser>();
        pulser.target = &transform;
        pulser.Pulse();
        // Five frames are fewer than the 15 that the shortest tween needs, so no callback has run
        // when the owner goes.
        host.StepFrames(5);
        if (wholeObject)
            host.world().Destroy(button);
        else
            host.world().Destroy(pulser);
        host.StepFrames(60); // under ASan a call into the freed component would be caught
        // Both tweens drive the same scale. The one to 3 ends after 15 frames, and the one to 2
        // goes on to frame 30 and writes last.
        EXPECT_EQ(transform.localScale, Vec3(2.0f)) << "the tween belongs to its target and runs to its end";
        EXPECT_EQ(tweens.ActiveCount(), 0u);
        transform.localScale = Vec3(1.0f);
    }
    // The counterpart with a living owner: all four callbacks run, which shows that the loop above
    // did have something to drop.
    GameObject& kept = host.world().CreateObject("kept");
    Pulser& alive = kept.AddComponent<Pulser>();
    alive.target = &transform;
    alive.Pulse();
    host.StepFrames(60);
    EXPECT_EQ(alive.completions, 4);
}

TEST_F(TweenRunner, TimeScaleSlowsGameTimeTweensButNotRealTimeOnes)
{
    GameObject& other = host.world().CreateObject("ui");
    host.time().timeScale = 0.5f;
    Tween::MoveLocal(transform, {1.0f, 0.0f, 0.0f}, 0.25f).SetEase(Ease::Linear);
    // SetUpdate(true) puts this tween on real time, so the time scale does not reach it.
    Tween::MoveLocal(other.transform(), {1.0f, 0.0f, 0.0f}, 0.25f).SetEase(Ease::Linear).SetUpdate(true);
    // 15 frames are 0.25 s of real time but 0.125 s of game time, half of the duration.
    host.StepFrames(15);
    EXPECT_EQ(other.transform().localPosition.x, 1.0f) << "real time: done after a quarter second";
    EXPECT_NEAR(transform.localPosition.x, 0.5f, 1e-3f) << "game time at half speed: halfway";
    host.StepFrames(15);
    EXPECT_EQ(transform.localPosition.x, 1.0f);

    host.time().timeScale = 0.0f;
    Tween::MoveLocal(transform, {2.0f, 0.0f, 0.0f}, 0.25f);
    host.StepFrames(60);
    EXPECT_EQ(transform.localPosition.x, 1.0f) << "a stopped clock holds game-time tweens";
}

TEST_F(TweenRunner, GenericTweensDriveEveryValueKind)
{
    // These tweens have no owner to end them, so the captured locals must outlive them; 13 frames
    // cover the 6 that they need.
    float f = 0.0f;
    Vec2 v2{0.0f};
    Color c{1.0f, 1.0f, 1.0f, 0.0f};
    Tween::To([&] { return f; }, [&](float x) { f = x; }, 2.0f, 0.1f);
    Tween::To([&] { return v2; }, [&](Vec2 x) { v2 = x; }, Vec2(1.0f, -1.0f), 0.1f);
    Tween::To([&] { return c; }, [&](Color x) { c = x; }, Color(0.0f, 0.5f, 1.0f, 1.0f), 0.1f).SetEase(Ease::InCubic);
    // Halfway through, the default ease puts f near 2 · 0.75 = 1.5, clear of both bounds.
    host.StepFrames(3);
    EXPECT_GT(f, 0.0f);
    EXPECT_LT(f, 2.0f);
    host.StepFrames(10);
    EXPECT_EQ(f, 2.0f);
    EXPECT_EQ(v2, Vec2(1.0f, -1.0f));
    EXPECT_EQ(c, Color(0.0f, 0.5f, 1.0f, 1.0f));
}

TEST_F(TweenRunner, TweenMadeByACallbackStartsCleanly)
{
    std::vector<float> trace;
    Tween::Scale(transform, 2.0f, 0.1f).OnComplete(object, [&] {
        // Started while the runner is still completing the first tween, so adding to its list at
        // that moment must not disturb it.
        Tween::Scale(transform, 1.0f, 0.1f).OnComplete(object, [&] { trace.push_back(transform.localScale.x); });
    });
    host.StepFrames(6);
    // The scale is still exactly 2 in the frame of the callback, so the new tween takes its first
    // step in a later frame.
    EXPECT_EQ(transform.localScale.x, 2.0f);
    host.StepFrames(10);
    EXPECT_EQ(trace, std::vector<float>{1.0f});
}

TEST(TweenNoRunner, FactoriesLogAndReturnAnEndedHandle)
{
    // Uses a bare engine instead of the fixture, because the fixture would register Tweens.
    HeadlessEngine host;
    LogCapture log;
    GameObject& object = host.world().CreateObject("o");
    // The setters can be chained on an ended handle, so callers need not check whether the tween
    // started.
    Tween tween = Tween::Scale(object.transform(), 2.0f, 0.1f).SetEase(Ease::OutBack).OnComplete(object, [] {});
    EXPECT_FALSE(tween.IsActive());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Tween not started: the engine has no Tweens subsystem"));
    host.StepFrames(10);
    EXPECT_EQ(object.transform().localScale, Vec3(1.0f));
}

TEST_F(TweenRunner, BadDurationEndsInTheFirstFrameWithAWarning)
{
    LogCapture log;
    // A negative duration still reaches the end value on the first step; it is not dropped.
    Tween::Scale(transform, 2.0f, -1.0f);
    EXPECT_FALSE(log.Texts(LogLevel::Warning).empty());
    host.StepFrames(1);
    EXPECT_EQ(transform.localScale, Vec3(2.0f));
}

} // namespace
