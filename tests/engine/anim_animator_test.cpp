/*
 * Drives an animator on a headless world frame by frame and checks its states, transitions, events
 * and the transform values it writes. A test sets parameters or calls Play, steps frames, then
 * reads the result from the object. Frames run at 60 a second, so clip times turn into exact frame
 * counts. Most tests share the controller built here, while some swap in a small one of their own
 * with SetController.
 */
#include "engine/anim/animation_event_receiver.hpp"
#include "engine/anim/animator.hpp"
#include "engine/core/engine.hpp"
#include "engine/log/log.hpp"
#include "tests/support/headless_engine.hpp"

#include <gtest/gtest.h>

using namespace engine;
using test_support::HeadlessEngine;

namespace {

// A looping one-second clip whose scale rises from 1 to 1.1 at 0.5 s and returns. All tangents are
// flat, so the join between loops is smooth.
std::shared_ptr<AnimationClip> PulseClip()
{
    auto clip = std::make_shared<AnimationClip>("Pulse", true);
    clip->AddUniformLocalScale(
        AnimationCurve{{0.0f, 1.0f, 0.0f, 0.0f}, {0.5f, 1.1f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}});
    return clip;
}

/// Idle and Pulse on the bool "Pulse"; Jingle, played once, raising "JingleComplete" at its end
/// and leaving for Done; any state to Idle on the trigger "Reset".
std::shared_ptr<AnimatorController> Controller()
{
    auto controller = std::make_shared<AnimatorController>();
    controller->AddBool("Pulse");
    controller->AddTrigger("Reset");
    controller->AddFloat("Speed", 0.0f);
    auto jingle = std::make_shared<AnimationClip>("Jingle");
    // Component 1 is y: it rises from 0 to 2 over 0.5 s, which is 30 frames. The event sits
    // exactly on the clip's last moment, so it is raised on the frame that also ends the state.
    jingle->AddLocalPosition(1, AnimationCurve::Linear(0.0f, 0.0f, 0.5f, 2.0f)).AddEvent(0.5f, "JingleComplete");
    // The first state added is the one the animator starts in, so Idle must stay first.
    controller->AddState("Idle", nullptr);
    controller->AddState("Pulse", PulseClip());
    controller->AddState("Jingle", jingle);
    controller->AddState("Done", nullptr);
    controller->AddState("Fast", nullptr);
    controller->AddTransition("Idle", "Pulse").WhenTrue("Pulse");
    controller->AddTransition("Pulse", "Idle").WhenFalse("Pulse");
    // With no condition, this transition waits for the clip to end instead of firing at once.
    controller->AddTransition("Jingle", "Done");
    controller->AddTransition("Idle", "Fast").When("Speed", AnimatorConditionMode::Greater, 2.0f);
    controller->AddAnyStateTransition("Idle").WhenTriggered("Reset");
    return controller;
}

// Sits on the same object as the animator and records the names it is handed, which shows delivery
// to components apart from the eventRaised subscription.
class EventLog : public Component, public AnimationEventReceiver
{
  public:
    std::vector<std::string> names;
    void OnAnimationEvent(const std::string& name) override { names.push_back(name); }
};

// Members are built in the order declared, and each of the later ones needs the host or the object
// above it, so the order must stay. The world has not been stepped when a test body begins.
struct AnimAnimator : ::testing::Test
{
    HeadlessEngine host;
    GameObject& object = host.world().CreateObject("button");
    Animator& animator = object.AddComponent<Animator>(Controller());
    EventLog& receiver = object.AddComponent<EventLog>();
    Transform& transform = object.transform();
};

TEST_F(AnimAnimator, BoolParameterSwitchesBetweenIdleAndALoopingPulse)
{
    host.StepFrames(2);
    EXPECT_EQ(animator.CurrentStateName(), "Idle");
    animator.SetBool("Pulse", true);
    host.StepFrames(1);
    EXPECT_TRUE(animator.IsInState("Pulse"));

    float peak = 0.0f;
    std::vector<float> cycleTwo;
    // 120 frames are two seconds, so two whole loops of the pulse, and the normalized time counts
    // both instead of wrapping to 0.
    for (int frame = 0; frame < 120; ++frame)
    {
        host.StepFrames(1);
        peak = std::max(peak, transform.localScale.x);
        // Frames from 60 on belong to the second loop; a clip that played once and then held would
        // stay at 1 here.
        if (frame >= 60) cycleTwo.push_back(transform.localScale.x);
    }
    EXPECT_NEAR(peak, 1.1f, 1e-3f);
    EXPECT_GT(*std::max_element(cycleTwo.begin(), cycleTwo.end()), 1.09f) << "it keeps pulsing after one loop";
    EXPECT_NEAR(animator.NormalizedTime(), 2.0f, 0.05f);

    // 15 frames are 0.25 s into the third loop, where the curve is near 1.05. The scale is then
    // clearly off its resting value when the state is left.
    host.StepFrames(15); // part way up again
    EXPECT_GT(transform.localScale.x, 1.01f);
    animator.SetBool("Pulse", false);
    host.StepFrames(1);
    EXPECT_TRUE(animator.IsInState("Idle"));
    EXPECT_EQ(transform.localScale, Vec3(1.0f)) << "Idle puts the resting scale back";
}

TEST_F(AnimAnimator, OncePlayedStateRaisesItsEndEventOnceAndMovesOn)
{
    host.StepFrames(1);
    std::vector<std::string> heard;
    std::vector<std::string> ended;
    Subscription a = animator.eventRaised.Subscribe([&](const std::string& n) { heard.push_back(n); });
    Subscription b = animator.stateEnded.Subscribe([&](const std::string& n) { ended.push_back(n); });
    ASSERT_TRUE(animator.Play("Jingle"));
    EXPECT_TRUE(animator.IsInState("Jingle"));
    // One frame short of the end: 29 of 30 frames puts y at 2 * 29 / 30, about 1.933, and the
    // event must not have been raised yet.
    host.StepFrames(29);
    EXPECT_TRUE(heard.empty());
    EXPECT_NEAR(transform.localPosition.y, 2.0f * 29.0f / 30.0f, 1e-3f);
    host.StepFrames(1);
    EXPECT_EQ(heard, std::vector<std::string>{"JingleComplete"});
    EXPECT_EQ(receiver.names, std::vector<std::string>{"JingleComplete"});
    EXPECT_EQ(ended, std::vector<std::string>{"Jingle"});
    EXPECT_TRUE(animator.IsInState("Done")) << "a transition without conditions leaves at the clip's end";
    // Another second in Done shows that neither the event nor the end is reported again.
    host.StepFrames(60);
    EXPECT_EQ(heard.size(), 1u);
    EXPECT_EQ(ended.size(), 1u);
}

TEST_F(AnimAnimator, LoopingClipRaisesItsEventOncePerLoop)
{
    auto controller = std::make_shared<AnimatorController>();
    auto clip = std::make_shared<AnimationClip>("Tick", true);
    // A 0.25 s loop takes 15 frames, so neither event falls on the clip's end, and the one at 0
    // depends on how the start of a loop is handled.
    clip->AddLocalPosition(0, AnimationCurve::Linear(0.0f, 0.0f, 0.25f, 1.0f))
        .AddEvent(0.0f, "Start")
        .AddEvent(0.1f, "Tick");
    controller->AddState("Tick", clip);
    animator.SetController(controller);
    host.StepFrames(60); // one second: four loops
    const auto count = [&](const char* name) { return std::count(receiver.names.begin(), receiver.names.end(), name); };
    EXPECT_EQ(count("Tick"), 4);
    EXPECT_EQ(count("Start"), 4) << "the start of each loop, including the first";
}

TEST_F(AnimAnimator, TriggersAreConsumedAndNumericConditionsCompare)
{
    host.StepFrames(1);
    animator.SetFloat("Speed", 2.0f);
    host.StepFrames(2);
    EXPECT_TRUE(animator.IsInState("Idle")) << "2 is not greater than 2";
    animator.SetFloat("Speed", 2.5f);
    host.StepFrames(1);
    EXPECT_TRUE(animator.IsInState("Fast"));

    animator.SetTrigger("Reset");
    // The any-state transition takes Reset from Fast to Idle, though Fast has no transition of its
    // own.
    host.StepFrames(1);
    EXPECT_TRUE(animator.IsInState("Idle"));
    // Back to 0 so that the condition from Idle to Fast no longer holds.
    animator.SetFloat("Speed", 0.0f);
    animator.Play("Jingle");
    // Three frames are far less than the 30 Jingle needs to end. A Reset still pending would pull
    // it back to Idle through the any-state transition.
    host.StepFrames(3);
    EXPECT_TRUE(animator.IsInState("Jingle")) << "the trigger was used up by the first transition";
}

TEST_F(AnimAnimator, EnablingAgainStartsOverFromTheDefaults)
{
    host.StepFrames(1);
    animator.SetBool("Pulse", true);
    host.StepFrames(20);
    // Turning the object off and on resets the state, the parameters and the animated scale at
    // once: the checks follow with no frame stepped between.
    object.SetActive(false);
    object.SetActive(true);
    EXPECT_TRUE(animator.IsInState("Idle"));
    EXPECT_FALSE(animator.GetBool("Pulse"));
    EXPECT_EQ(transform.localScale, Vec3(1.0f));

    // With this set, the same off and on keeps both the current state and the parameter values.
    animator.keepStateOnDisable = true;
    animator.SetBool("Pulse", true);
    host.StepFrames(2);
    object.SetActive(false);
    object.SetActive(true);
    EXPECT_TRUE(animator.IsInState("Pulse"));
    EXPECT_TRUE(animator.GetBool("Pulse"));
}

TEST_F(AnimAnimator, HandlerThatSwitchesStateEndsTheAdvanceSafely)
{
    host.StepFrames(1);
    int ends = 0;
    // The handler leaves Jingle from inside the delivery of its own event. The animator must
    // notice this on return and drop the rest of that advance: no end report, and no delivery to
    // the receiver component, which comes after the subscribers.
    Subscription s = animator.eventRaised.Subscribe([&](const std::string&) { animator.Play("Idle"); });
    Subscription e = animator.stateEnded.Subscribe([&](const std::string&) { ++ends; });
    animator.Play("Jingle");
    // 40 frames go past frame 30, where the event is raised.
    host.StepFrames(40);
    EXPECT_TRUE(animator.IsInState("Idle"));
    EXPECT_EQ(ends, 0) << "the state was left by the event handler before its end was reported";
    EXPECT_TRUE(receiver.names.empty()) << "later receivers of a left state hear nothing";
}

TEST_F(AnimAnimator, StopPlaybackFreezesAndTimeScaleApplies)
{
    host.StepFrames(1);
    animator.Play("Jingle");
    host.time().timeScale = 0.5f;
    // 30 frames at half speed are 0.25 s of clip time, so y is half of 2.
    host.StepFrames(30);
    EXPECT_NEAR(transform.localPosition.y, 1.0f, 1e-3f) << "half of the clip at half speed";
    animator.useUnscaledTime = true;
    // Unscaled, 6 frames add a full 0.1 s: y gains 0.4 and reaches 1.4. The clip is then at 0.35
    // s, before its event at 0.5 s, so the receiver has heard nothing.
    host.StepFrames(6);
    EXPECT_NEAR(transform.localPosition.y, 1.4f, 1e-3f);
    animator.StopPlayback();
    host.StepFrames(30);
    EXPECT_NEAR(transform.localPosition.y, 1.4f, 1e-3f);
    EXPECT_TRUE(receiver.names.empty());
    EXPECT_FALSE(animator.IsPlaying());
}

TEST_F(AnimAnimator, MistakesAreLoggedAndChangeNothing)
{
    LogCapture log;
    host.StepFrames(1);
    EXPECT_FALSE(animator.Play("Missing"));
    animator.SetBool("Missing", true);
    animator.SetBool("Speed", true); // a float, not a bool
    EXPECT_FALSE(animator.GetBool("Pulse"));
    // One warning per mistake: the unknown state, the unknown parameter and the parameter of
    // another type.
    EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 3u);

    auto controller = std::make_shared<AnimatorController>();
    controller->AddState("A", nullptr);
    controller->AddState("B", nullptr);
    // The unknown parameter is logged as an error, but the condition must go on blocking the
    // transition. Dropped, it would leave a transition with no conditions.
    controller->AddTransition("A", "B").WhenTrue("Nope");
    controller->AddTransition("A", "Nowhere");
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 2u);
    animator.SetController(controller);
    host.StepFrames(5);
    EXPECT_TRUE(animator.IsInState("A")) << "a transition on a missing parameter never fires";

    // On an inactive object Play refuses even a state that exists.
    object.SetActive(false);
    EXPECT_FALSE(animator.Play("B"));
}

TEST_F(AnimAnimator, TracksReachChildObjectsByPath)
{
    GameObject& frame = host.world().CreateObject("Frame", &object);
    GameObject& glow = host.world().CreateObject("Glow", &frame);
    float alpha = 1.0f;
    auto clip = std::make_shared<AnimationClip>("Glow");
    // Paths start from the animator's own object, so Frame/Glow is its grandchild. AddFloat passes
    // the sampled value to a callback in place of a transform. The last track names no existing
    // child and must be skipped.
    clip->AddLocalScale(0, AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 3.0f), "Frame/Glow")
        .AddFloat(
            "alpha", AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f), [&](GameObject&, float v) { alpha = v; }, {},
            "Frame")
        .AddLocalScale(1, AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 2.0f), "Frame/Missing");
    auto controller = std::make_shared<AnimatorController>();
    controller->AddState("Glow", clip);
    animator.SetController(controller);
    // 30 frames are half of the one-second clip, so the scale is halfway from 1 to 3 and alpha is
    // 0.5.
    host.StepFrames(30);
    EXPECT_NEAR(glow.transform().localScale.x, 2.0f, 1e-3f);
    EXPECT_NEAR(alpha, 0.5f, 1e-3f);
    // The track for the missing child must not land on its parent instead.
    EXPECT_EQ(frame.transform().localScale, Vec3(1.0f));
}

} // namespace
