#pragma once
#include "engine/anim/animation_curve.hpp"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

/// One animated float: a curve written through a setter onto the object at `path` below the
/// animator's object ("" is the animator's own object, "Frame/Glow" a grandchild by names).
/// `property` names the value for bookkeeping; with a getter the animator can put the value back
/// to its resting value in states that do not animate it.
struct AnimationTrack
{
    std::string path;
    std::string property;
    AnimationCurve curve;
    std::function<void(GameObject&, float)> set;
    std::function<float(const GameObject&)> get;
};

/// A named moment of a clip; the animator raises it when playback passes its time.
struct AnimationEvent
{
    float time = 0.0f;
    std::string name;
};

/// Keyframed changes of an object's values over time, shared by every animator state that uses it.
class AnimationClip
{
  public:
    explicit AnimationClip(std::string clipName = "", bool loops = false) : name(std::move(clipName)), loop(loops) {}

    std::string name;
    /// Repeat from the start at the end; otherwise hold the last values.
    bool loop = false;

    /// Any float value: `set` receives the object at `path` and the curve's value.
    AnimationClip& AddFloat(std::string property, AnimationCurve curve, std::function<void(GameObject&, float)> set,
                            std::function<float(const GameObject&)> get = {}, std::string path = "");
    /// One coordinate (0 x, 1 y, 2 z) of the local position, local Euler angles or local scale.
    AnimationClip& AddLocalPosition(int axis, AnimationCurve curve, std::string path = "");
    AnimationClip& AddLocalEulerAngle(int axis, AnimationCurve curve, std::string path = "");
    AnimationClip& AddLocalScale(int axis, AnimationCurve curve, std::string path = "");
    /// The same curve on all three scale coordinates.
    AnimationClip& AddUniformLocalScale(AnimationCurve curve, std::string path = "");
    AnimationClip& AddEvent(float time, std::string name);

    const std::vector<AnimationTrack>& tracks() const { return tracks_; }
    /// Events in time order.
    const std::vector<AnimationEvent>& events() const { return events_; }
    /// The time of the last key or event.
    float Length() const;

    /// Writes every track's value at `time` onto the objects under `root`.
    void Sample(GameObject& root, float time) const;
    /// The object `path` names below `root` (root itself for ""), or nullptr.
    static GameObject* FindTarget(GameObject& root, std::string_view path);

  private:
    AnimationClip& AddTransformAxis(int kind, int axis, AnimationCurve curve, std::string path);

    std::vector<AnimationTrack> tracks_;
    std::vector<AnimationEvent> events_;
};

} // namespace engine
