#pragma once
#include "engine/anim/animation_curve.hpp"

#include <string>

/// Ready-made keyframed curves; each call returns a new curve.
class AnimationCurveUtils
{
  public:
    static engine::AnimationCurve EaseOut(float startTime, float startValue, float endTime, float endValue);
    static engine::AnimationCurve EaseOut();
    static engine::AnimationCurve LongEaseOut01();
    static engine::AnimationCurve EaseIn(float startTime, float startValue, float endTime, float endValue);
    static engine::AnimationCurve EaseIn();
    static engine::AnimationCurve LongEaseIn01();
    /// One key (the start) when the two times are equal.
    static engine::AnimationCurve EaseInOut(float startTime, float startValue, float endTime, float endValue);
    static engine::AnimationCurve EaseInOut();
    static engine::AnimationCurve Pulse01();
    static engine::AnimationCurve RiseAndFall01();
    static engine::AnimationCurve BounceOut01();

    /// "@time value in/out inTangent/outTangent\n" per key, in key order.
    static std::string DumpAnimationCurveKeys(const engine::AnimationCurve& curve);
};
