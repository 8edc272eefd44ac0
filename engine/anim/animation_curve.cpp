/*
 * Builds keyframe curves and reads values from them. The constructor and the factories pass their
 * keys through AddKey, which keeps keys_ sorted with no two keys at the same time. Evaluate
 * depends on both: it finds a segment by binary search and divides by its length, which distinct
 * times keep above zero.
 */
#include "engine/anim/animation_curve.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys)
{
    for (const Keyframe& key : keys)
        AddKey(key);
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1)
{
    // AddKey would drop a second key at the same time and the slope would divide by zero, so a
    // single key carries the end value.
    if (t0 == t1) return AnimationCurve{{t0, v1, 0.0f, 0.0f}};
    const float slope = (v1 - v0) / (t1 - t0);
    return AnimationCurve{{t0, v0, 0.0f, slope}, {t1, v1, slope, 0.0f}};
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1)
{
    if (t0 == t1) return AnimationCurve{{t0, v1, 0.0f, 0.0f}};
    return AnimationCurve{{t0, v0, 0.0f, 0.0f}, {t1, v1, 0.0f, 0.0f}};
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value)
{
    if (t0 == t1) return AnimationCurve{{t0, value, 0.0f, 0.0f}};
    return AnimationCurve{{t0, value, 0.0f, 0.0f}, {t1, value, 0.0f, 0.0f}};
}

int AnimationCurve::AddKey(Keyframe key)
{
    const auto at = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                                     [](const Keyframe& k, float time) { return k.time < time; });
    if (at != keys_.end() && at->time == key.time) return -1;
    const auto index = at - keys_.begin();
    keys_.insert(at, key);
    return static_cast<int>(index);
}

void AnimationCurve::RemoveKey(int index)
{
    if (index >= 0 && index < length()) keys_.erase(keys_.begin() + index);
}

float AnimationCurve::Evaluate(float time) const
{
    if (keys_.empty()) return 0.0f;
    if (time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    // The early returns leave a time strictly between the first and last key, so right is not
    // end() and right - 1 exists.
    const auto right =
        std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& k1 = *right;
    const Keyframe& k0 = *(right - 1);
    const float span = k1.time - k0.time;
    if (!std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent)) return k0.value;
    // EaseInOut(0, 0, 2, 10) at time 0.5 gives s = 0.25, h01 = 0.15625 and the value 1.5625.
    const float s = (time - k0.time) / span;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    return h00 * k0.value + h10 * span * k0.outTangent + h01 * k1.value + h11 * span * k1.inTangent;
}

} // namespace engine
