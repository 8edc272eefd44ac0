/*
 * Compares the easing curves with worked values, checks that each listed curve runs from 0 to 1,
 * and measures how far OutBack overshoots. Everything goes through ApplyEase, which maps a
 * progress from 0 to 1 to an eased fraction.
 */
#include "engine/tween/ease.hpp"

#include <cmath>
#include <gtest/gtest.h>

using namespace engine;

namespace {

struct EaseCase
{
    Ease ease;
    float t;
    float expected;
};

TEST(TweenEase, PennerCurvesAtKnownPoints)
{
    // Hand-worked values of Penner's formulas (OutBack with s = 1.70158).
    const EaseCase cases[] = {
        {Ease::Linear, 0.3f, 0.3f},         {Ease::InQuad, 0.5f, 0.25f},      {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::OutQuad, 0.25f, 0.4375f},    {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},      {Ease::OutCubic, 0.5f, 0.875f},   {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InOutCubic, 0.75f, 0.9375f}, {Ease::InOutCubic, 0.5f, 0.5f},   {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::InBack, 0.5f, -0.0876975f},  {Ease::Default, 0.5f, 0.75f},
    };
    // OutQuad at 0.25 is 1 - 0.75² = 0.4375. OutBack at 0.5 is 1 - 2.70158 · 0.125 + 1.70158 ·
    // 0.25 = 1.0876975, and InBack mirrors it below zero. Default must match OutQuad.
    for (const EaseCase& c : cases)
        EXPECT_NEAR(ApplyEase(c.ease, c.t), c.expected, 1e-6f) << "ease " << static_cast<int>(c.ease) << " at " << c.t;
}

TEST(TweenEase, EveryCurveStartsAtZeroAndEndsAtOne)
{
    for (Ease ease : {Ease::Default, Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::InCubic,
                      Ease::OutCubic, Ease::InOutCubic, Ease::InBack, Ease::OutBack})
    {
        EXPECT_NEAR(ApplyEase(ease, 0.0f), 0.0f, 1e-6f) << static_cast<int>(ease);
        EXPECT_NEAR(ApplyEase(ease, 1.0f), 1.0f, 1e-6f) << static_cast<int>(ease);
    }
}

TEST(TweenEase, OutBackPeaksAboutTenPercentOver)
{
    float peak = 0.0f;
    // Samples in steps of 0.001, fine enough for the tolerance: the top lies near t = 0.58.
    for (int i = 0; i <= 1000; ++i)
        peak = std::fmax(peak, ApplyEase(Ease::OutBack, static_cast<float>(i) / 1000.0f));
    EXPECT_NEAR(peak, 1.0998f, 1e-3f);
    EXPECT_EQ(kDefaultEase, Ease::OutQuad);
}

} // namespace
