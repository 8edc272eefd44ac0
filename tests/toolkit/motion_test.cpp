/*
 * Steps the toolkit's motion components one frame of 1/60 s at a time and checks the scale,
 * colour, position or active state they leave behind. Each test gets a fresh game from the fixture
 * and builds its own object. Effects begin when their object becomes active, so a test that has to
 * set options first adds the component to an inactive object and then activates it. Durations are
 * checked by counting frames on either side of the expected end.
 */
#include "engine/core/game_object.hpp"
#include "engine/core/random.hpp"
#include "engine/ui/ui_image.hpp"
#include "tests/support/headless_game.hpp"
#include "toolkit/delayed_object_deactivation.hpp"
#include "toolkit/levitate.hpp"
#include "toolkit/pop_in_on_enable.hpp"
#include "toolkit/shrink_in_on_enable.hpp"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

using namespace engine;

namespace {

struct MotionTest : ::testing::Test
{
    test_support::HeadlessGame game;

    GameObject& Make(const char* name, Vec3 scale = Vec3(1.0f))
    {
        GameObject& object = game.world().CreateObject(name);
        object.transform().localScale = scale;
        return object;
    }
};

TEST_F(MotionTest, PopInStartsAtNineTenthsOvershootsAndSettlesAfterDelayAndQuarterSecond)
{
    GameObject& object = Make("badge", Vec3(2.0f));
    object.SetActive(false);
    auto& pop = object.AddComponent<PopInOnEnable>();
    pop.initialDelay = 0.1f;
    // The second showing proves that the effect can be replayed, and that it still aims at the
    // full scale and has not taken a shrunken one as its target.
    for (int showing = 0; showing < 2; ++showing)
    {
        object.SetActive(true);
        // 0.9 of 2.0 is expected straight after activation, before any frame has run, so the
        // object is never drawn at full size first.
        EXPECT_EQ(object.transform().localScale, Vec3(1.8f)) << "showing " << showing;
        float peak = 0.0f;
        for (int frame = 1; frame <= 20; ++frame) // 0.1 s + 0.25 s is frame 21
        {
            // The delay takes 6 frames and the tween 15. The scale must differ from its final
            // value on each of the first 20 frames and equal it exactly on the next.
            game.StepFrames(1);
            peak = std::max(peak, object.transform().localScale.x);
            EXPECT_NE(object.transform().localScale, Vec3(2.0f)) << "frame " << frame;
        }
        game.StepFrames(1);
        EXPECT_GT(peak, 2.0f) << "OutBack overshoots";
        EXPECT_EQ(object.transform().localScale, Vec3(2.0f));
        object.SetActive(false);
    }
    EXPECT_EQ(pop.initialLocalScale, Vec3(2.0f));
}

TEST_F(MotionTest, HidingMidPopRestoresTheScaleAtOnceAndForGood)
{
    GameObject& object = Make("badge", Vec3(2.0f));
    object.AddComponent<PopInOnEnable>();
    // Five frames fall inside the 15 of the quarter-second tween, so the object is hidden while
    // its scale is still changing.
    game.StepFrames(5);
    object.SetActive(false);
    EXPECT_EQ(object.transform().localScale, Vec3(2.0f));
    // Twenty more frames would carry a surviving tween past its end.
    game.StepFrames(20);
    EXPECT_EQ(object.transform().localScale, Vec3(2.0f)) << "the stopped tween no longer writes";
}

TEST_F(MotionTest, PopInWithFadeTurnsTheImageWhiteAndFadesItIn)
{
    GameObject& object = Make("panel");
    object.SetActive(false);
    auto& image = object.AddComponent<UiImage>();
    image.color = Color(1.0f, 0.0f, 0.0f, 1.0f);
    object.AddComponent<PopInOnEnable>().withFadeIn = true;
    object.SetActive(true);
    // The red is replaced by white as well as made transparent, and it does not come back when the
    // fade ends.
    EXPECT_EQ(image.color, Color(1.0f, 1.0f, 1.0f, 0.0f));
    // The fade's 0.25 s is 15 frames, and one more makes sure that it has ended.
    game.StepFrames(16);
    EXPECT_EQ(image.color, Color(1.0f, 1.0f, 1.0f, 1.0f));
}

TEST_F(MotionTest, ShrinkInStartsLargerAndSettlesAfterAnEighthOfASecond)
{
    GameObject& object = Make("button", Vec3(1.0f, 2.0f, 1.0f));
    object.AddComponent<ShrinkInOnEnable>();
    // Each axis is scaled by 1.05, so the uneven shape is kept: 2.0 becomes 2.1.
    EXPECT_EQ(object.transform().localScale, Vec3(1.05f, 2.1f, 1.05f));
    // An eighth of a second is 7.5 frames, so the seventh is still inside the tween and the eighth
    // is past it.
    game.StepFrames(7);
    EXPECT_LT(object.transform().localScale.x, 1.05f);
    game.StepFrames(1);
    EXPECT_EQ(object.transform().localScale, Vec3(1.0f, 2.0f, 1.0f));
}

TEST_F(MotionTest, LevitateBobsWithinItsAmplitudeOncePerTwoPiSeconds)
{
    GameObject& object = Make("emblem");
    object.transform().localPosition = {1.0f, 2.0f, 3.0f};
    auto& levitate = object.AddComponent<Levitate>();
    // Both start far outside the expected range, so the first frame replaces them.
    float low = 10.0f;
    float high = -10.0f;
    // Two pi seconds at 60 frames a second is 376.99, rounded to 377 frames. That is just past a
    // full turn, so the phase has already wrapped to slightly above 0 by the last frame.
    const int period = static_cast<int>(std::round(Levitate::kTwoPi * 60.0f));
    for (int frame = 0; frame < period; ++frame)
    {
        game.StepFrames(1);
        const Vec3 p = object.transform().localPosition;
        // Heights are measured from the starting y of 2, so the motion must be an offset around
        // the original position.
        low = std::min(low, p.y - 2.0f);
        high = std::max(high, p.y - 2.0f);
        ASSERT_EQ(p.x, 1.0f);
        ASSERT_EQ(p.z, 3.0f);
        ASSERT_GE(levitate.rad, 0.0f);
        ASSERT_LE(levitate.rad, Levitate::kTwoPi);
    }
    EXPECT_NEAR(high, 0.1f, 1e-4f);
    EXPECT_NEAR(low, -0.1f, 1e-4f);
    EXPECT_NEAR(levitate.rad, 0.0f, 0.02f) << "a full turn brings the phase back";
}

TEST_F(MotionTest, LevitatePhaseWrapsOnceByTwoPi)
{
    auto& levitate = Make("emblem").AddComponent<Levitate>();
    levitate.speed = 3.0f;
    levitate.rad = Levitate::kTwoPi - 0.01f;
    game.StepFrames(1);
    // At speed 3 one frame adds 3/60 = 0.05 radians. Starting 0.01 short of a full turn, the phase
    // passes it and ends at 0.04.
    EXPECT_NEAR(levitate.rad, 0.05f - 0.01f, 1e-5f);
    levitate.speed = 600.0f; // 10 radians a frame: one wrap leaves it above 2pi for a frame
    levitate.rad = 0.0f;
    game.StepFrames(1);
    EXPECT_NEAR(levitate.rad, 10.0f - Levitate::kTwoPi, 1e-4f);
}

TEST_F(MotionTest, LevitateRandomizesItsPhaseOnEnableWhenAsked)
{
    GameObject& object = Make("emblem");
    object.SetActive(false);
    auto& levitate = object.AddComponent<Levitate>();
    levitate.randomizeOnEnable = true;
    // A fixed seed makes both draws repeatable, so the check that they differ cannot fail by
    // chance on some runs.
    Random::Seed(7);
    object.SetActive(true);
    const float first = levitate.rad;
    object.SetActive(false);
    object.SetActive(true);
    EXPECT_NE(levitate.rad, first);
    EXPECT_GE(levitate.rad, 0.0f);
    EXPECT_LE(levitate.rad, Levitate::kTwoPi);
}

TEST_F(MotionTest, DelayedDeactivationHidesAfterGameTimeAndEndsWhenHiddenEarlier)
{
    GameObject& object = Make("indicator");
    auto& deactivation = object.AddComponent<DelayedObjectDeactivation>();
    game.time().timeScale = 0.5f;
    deactivation.DeactivateAfterTimeout(0.5f);
    // At half speed, 0.95 s of real time is 0.475 s of game time, just short of the timeout. The
    // next 0.1 s brings it to 0.525 s.
    game.StepSeconds(0.95);
    EXPECT_TRUE(object.ActiveSelf());
    game.StepSeconds(0.1);
    EXPECT_FALSE(object.ActiveSelf());

    object.SetActive(true);
    game.time().timeScale = 1.0f;
    deactivation.DeactivateAfterTimeout(0.5f);
    game.StepSeconds(0.2);
    object.SetActive(false);
    object.SetActive(true);
    // With the 0.2 s before hiding this makes 0.7 s, longer than the 0.5 s wait, so a wait that
    // had survived would have hidden the object by now.
    game.StepSeconds(0.5);
    EXPECT_TRUE(object.ActiveSelf()) << "hiding the object ended the wait";
}

} // namespace
