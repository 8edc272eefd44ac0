#pragma once
#include <initializer_list>
#include <vector>

namespace engine {

/// One key of a curve: its time and value and the slopes (value per second) on each side.
struct Keyframe
{
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;

    friend bool operator==(const Keyframe&, const Keyframe&) = default;
};

/// A keyframed curve: cubic Hermite between neighbouring keys (the out-tangent of the left key and
/// the in-tangent of the right one), held flat before the first key and after the last. An infinite
/// tangent makes that segment a step that holds the left key's value.
class AnimationCurve
{
  public:
    AnimationCurve() = default;
    AnimationCurve(std::initializer_list<Keyframe> keys);

    /// A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    /// Flat tangents at both ends: starts and stops gently.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float t0, float t1, float value);

    /// Inserts the key in time order and returns its index; -1 (nothing added) when a key already
    /// sits at that time.
    int AddKey(Keyframe key);
    int AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0.0f, 0.0f}); }
    void RemoveKey(int index);
    const std::vector<Keyframe>& keys() const { return keys_; }
    int length() const { return static_cast<int>(keys_.size()); }

    /// The value at a time; 0 for a curve without keys.
    float Evaluate(float time) const;
    /// Time of the last key (0 without keys).
    float EndTime() const { return keys_.empty() ? 0.0f : keys_.back().time; }

  private:
    std::vector<Keyframe> keys_;
};

} // namespace engine
