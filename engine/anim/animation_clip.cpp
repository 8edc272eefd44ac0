#include "engine/anim/animation_clip.hpp"

#include "engine/core/game_object.hpp"
#include "engine/log/format.hpp"
#include "engine/log/log.hpp"

#include <algorithm>

namespace engine {

namespace {
enum TransformKind
{
    kPosition,
    kEuler,
    kScale,
};
constexpr const char* kKindNames[] = {"localPosition", "localEulerAngles", "localScale"};
constexpr const char* kAxisNames[] = {".x", ".y", ".z"};

template <class T> auto& TransformValue(T& t, int kind)
{
    return kind == kPosition ? t.localPosition : kind == kEuler ? t.localEulerAngles : t.localScale;
}
} // namespace

AnimationClip& AnimationClip::AddFloat(std::string property, AnimationCurve curve,
                                       std::function<void(GameObject&, float)> set,
                                       std::function<float(const GameObject&)> get, std::string path)
{
    if (!set)
    {
        Log::Error(Format("Animation clip \"{0}\": track \"{1}\" has no setter", name, property));
        return *this;
    }
    tracks_.push_back({std::move(path), std::move(property), std::move(curve), std::move(set), std::move(get)});
    return *this;
}

AnimationClip& AnimationClip::AddTransformAxis(int kind, int axis, AnimationCurve curve, std::string path)
{
    if (axis < 0 || axis > 2)
    {
        Log::Error(Format("Animation clip \"{0}\": axis {1} is not 0, 1 or 2", name, axis));
        return *this;
    }
    return AddFloat(
        std::string(kKindNames[kind]) + kAxisNames[axis], std::move(curve),
        [kind, axis](GameObject& o, float v) { TransformValue(o.transform(), kind)[axis] = v; },
        [kind, axis](const GameObject& o) { return TransformValue(o.transform(), kind)[axis]; }, std::move(path));
}

AnimationClip& AnimationClip::AddLocalPosition(int axis, AnimationCurve curve, std::string path)
{
    return AddTransformAxis(kPosition, axis, std::move(curve), std::move(path));
}

AnimationClip& AnimationClip::AddLocalEulerAngle(int axis, AnimationCurve curve, std::string path)
{
    return AddTransformAxis(kEuler, axis, std::move(curve), std::move(path));
}

AnimationClip& AnimationClip::AddLocalScale(int axis, AnimationCurve curve, std::string path)
{
    return AddTransformAxis(kScale, axis, std::move(curve), std::move(path));
}

AnimationClip& AnimationClip::AddUniformLocalScale(AnimationCurve curve, std::string path)
{
    for (int axis = 0; axis < 3; ++axis)
        AddLocalScale(axis, curve, path);
    return *this;
}

AnimationClip& AnimationClip::AddEvent(float time, std::string eventName)
{
    const auto at = std::upper_bound(events_.begin(), events_.end(), time,
                                     [](float t, const AnimationEvent& e) { return t < e.time; });
    events_.insert(at, AnimationEvent{time, std::move(eventName)});
    return *this;
}

float AnimationClip::Length() const
{
    float length = events_.empty() ? 0.0f : events_.back().time;
    for (const AnimationTrack& track : tracks_)
        length = std::max(length, track.curve.EndTime());
    return length;
}

void AnimationClip::Sample(GameObject& root, float time) const
{
    for (const AnimationTrack& track : tracks_)
        if (GameObject* target = FindTarget(root, track.path)) track.set(*target, track.curve.Evaluate(time));
}

GameObject* AnimationClip::FindTarget(GameObject& root, std::string_view path)
{
    GameObject* current = &root;
    while (current && !path.empty())
    {
        const std::size_t slash = path.find('/');
        current = current->FindChild(path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return current;
}

} // namespace engine
