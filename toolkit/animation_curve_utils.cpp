/*
 * Builds small keyframe curves from fixed tables and can dump a curve's keys as text. A key is
 * written as time, value, incoming tangent, outgoing tangent; the shape between two keys comes
 * from the first one's outgoing and the second one's incoming tangent. The overloads without
 * arguments run from (0, 0) to (1, 1).
 */
#include "toolkit/animation_curve_utils.hpp"

#include "engine/log/format.hpp"

using engine::AnimationCurve;
using engine::Keyframe;

// Leaves at slope 1 and arrives flat. The slope is not scaled to the span, so a curve from 0 to 10
// also leaves at 1.
AnimationCurve AnimationCurveUtils::EaseOut(float startTime, float startValue, float endTime, float endValue)
{
    return AnimationCurve{{startTime, startValue, 0.0f, 1.0f}, {endTime, endValue, 0.0f, 1.0f}};
}

AnimationCurve AnimationCurveUtils::EaseOut()
{
    return EaseOut(0.0f, 0.0f, 1.0f, 1.0f);
}

AnimationCurve AnimationCurveUtils::LongEaseOut01()
{
    // Leaves at slope 2 and has covered 0.88 of the way by half time.
    return AnimationCurve{{0.0f, 0.0f, 2.0f, 2.0f}, {0.5f, 0.88f, 0.737f, 0.737f}, {1.0f, 1.0f, 0.0f, 0.0f}};
}

// The reverse of EaseOut: leaves flat and arrives at slope 1, again whatever the span.
AnimationCurve AnimationCurveUtils::EaseIn(float startTime, float startValue, float endTime, float endValue)
{
    return AnimationCurve{{startTime, startValue, 1.0f, 0.0f}, {endTime, endValue, 1.0f, 0.0f}};
}

AnimationCurve AnimationCurveUtils::EaseIn()
{
    return EaseIn(0.0f, 0.0f, 1.0f, 1.0f);
}

AnimationCurve AnimationCurveUtils::LongEaseIn01()
{
    // Reaches just 0.12 by half time, then speeds up and arrives at slope 2.
    return AnimationCurve{{0.0f, 0.0f, 0.0f, 0.0f}, {0.5f, 0.12f, 0.835f, 0.835f}, {1.0f, 1.0f, 2.0f, 2.0f}};
}

AnimationCurve AnimationCurveUtils::EaseInOut(float startTime, float startValue, float endTime, float endValue)
{
    // Two keys at the same time would span nothing, so the start is kept and endValue is dropped.
    if (startTime == endTime) return AnimationCurve{{startTime, startValue, 0.0f, 0.0f}};
    return AnimationCurve{{startTime, startValue, 0.0f, 0.0f}, {endTime, endValue, 0.0f, 0.0f}};
}

AnimationCurve AnimationCurveUtils::EaseInOut()
{
    return EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
}

AnimationCurve AnimationCurveUtils::Pulse01()
{
    // Starts and ends at 1 rather than 0, with a swell to 1.1 halfway, which suits a scale factor.
    return AnimationCurve{{0.0f, 1.0f, 0.0f, 0.0f}, {0.5f, 1.1f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}};
}

AnimationCurve AnimationCurveUtils::RiseAndFall01()
{
    return AnimationCurve{{0.0f, 0.0f, 0.0f, 0.0f},
                          {0.4f, 0.95f, 1.08f, 1.15f},
                          {0.5f, 1.0f, 0.0f, 0.0f},
                          {0.6f, 0.95f, -1.3f, -1.37f},
                          {1.0f, 0.0f, 0.0f, 0.0f}};
}

AnimationCurve AnimationCurveUtils::BounceOut01()
{
    // Rises slightly to 0.05 at a quarter of the time, then drops to -1, unlike the eases, which
    // end at 1.
    return AnimationCurve{{0.0f, 0.0f, 0.0f, 0.0f}, {0.25f, 0.05f, 0.0f, 0.0f}, {1.0f, -1.0f, -1.4f, 0.0f}};
}

std::string AnimationCurveUtils::DumpAnimationCurveKeys(const AnimationCurve& curve)
{
    std::string text;
    for (const Keyframe& key : curve.keys())
        text += engine::Format("@{0} {1} in/out {2}/{3}\n", key.time, key.value, key.inTangent, key.outTangent);
    return text;
}
