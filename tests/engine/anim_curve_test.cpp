/*
 * Checks how an animation curve is evaluated and how its key list is kept. Evaluation is tested
 * against values worked out by hand from the cubic Hermite formula, including times outside the
 * keys and an empty curve. Key editing is tested through the indices that AddKey returns.
 */
#include "engine/anim/animation_curve.hpp"

#include <gtest/gtest.h>
#include <limits>

using namespace engine;

namespace {

struct CurveCase
{
    const char* name;
    AnimationCurve curve;
    float time;
    float expected;
};

TEST(AnimCurve, HermiteSegmentsUseTheNeighbouringTangents)
{
    // A key is time, value, arriving tangent, leaving tangent.
    const AnimationCurve pulse{{0.0f, 1.0f, 0.0f, 0.0f}, {0.5f, 1.1f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}};
    // Key 0 leaves with slope 1, key 1 arrives flat: h10 * 1 + h01 at s = 0.5 is 0.125 + 0.5.
    const AnimationCurve easeOut{{0.0f, 0.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 0.0f, 1.0f}};
    // Over a 2 s span the tangents are scaled by the span: 0.125 * 2 * 1 + 0.5 * 3.
    const AnimationCurve wide{{0.0f, 0.0f, 0.0f, 1.0f}, {2.0f, 3.0f, 0.0f, 0.0f}};
    // Linear at 2.5 is 0.75 of the way from 1 to 3, giving 2 + 0.75 * 4 = 5. Ease in-out at 0.25
    // is 3 * 0.0625 - 2 * 0.015625 = 0.15625.
    const CurveCase cases[] = {
        {"pulse start", pulse, 0.0f, 1.0f},
        {"pulse quarter", pulse, 0.25f, 1.05f},
        {"pulse peak", pulse, 0.5f, 1.1f},
        {"pulse end", pulse, 1.0f, 1.0f},
        {"held before", pulse, -3.0f, 1.0f},
        {"held after", pulse, 9.0f, 1.0f},
        {"ease out half", easeOut, 0.5f, 0.625f},
        {"wide half", wide, 1.0f, 1.75f},
        {"linear", AnimationCurve::Linear(1.0f, 2.0f, 3.0f, 6.0f), 2.5f, 5.0f},
        {"ease in-out half", AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f), 0.5f, 0.5f},
        {"ease in-out quarter", AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f), 0.25f, 0.15625f},
        {"empty", AnimationCurve{}, 0.3f, 0.0f},
    };
    for (const CurveCase& c : cases)
        EXPECT_NEAR(c.curve.Evaluate(c.time), c.expected, 1e-5f) << c.name;
}

TEST(AnimCurve, InfiniteTangentHoldsTheLeftValue)
{
    // An infinite tangent would put NaN or infinity into the Hermite sum, so it needs its own
    // path: hold 0 until the next key's exact time.
    const float inf = std::numeric_limits<float>::infinity();
    const AnimationCurve step{{0.0f, 0.0f, 0.0f, inf}, {1.0f, 1.0f, inf, 0.0f}};
    EXPECT_EQ(step.Evaluate(0.99f), 0.0f);
    EXPECT_EQ(step.Evaluate(1.0f), 1.0f);
}

TEST(AnimCurve, KeysStayInTimeOrderAndATakenTimeIsRefused)
{
    AnimationCurve curve;
    // AddKey returns the index in time order, not in order of adding: 0.0 goes in front of 1.0,
    // and 0.5 lands between them. A taken time gives -1 and keeps the old value 5.
    EXPECT_EQ(curve.AddKey(1.0f, 10.0f), 0);
    EXPECT_EQ(curve.AddKey(0.0f, 0.0f), 0);
    EXPECT_EQ(curve.AddKey(0.5f, 5.0f), 1);
    EXPECT_EQ(curve.AddKey(0.5f, 7.0f), -1);
    ASSERT_EQ(curve.length(), 3);
    EXPECT_EQ(curve.keys()[1].value, 5.0f);
    EXPECT_EQ(curve.EndTime(), 1.0f);
    curve.RemoveKey(2);
    EXPECT_EQ(curve.EndTime(), 0.5f);
}

} // namespace
