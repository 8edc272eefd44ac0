#pragma once
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/tween/ease.hpp"
#include "engine/tween/tween_core.hpp"
#include "engine/tween/tween_track.hpp"

#include <functional>
#include <memory>
#include <type_traits>

namespace engine {

class Transform;
class SpriteRenderer;
class UiGraphic;
class CanvasGroup;
class AudioSource;

/// A handle to one running tween, and the factories that start them. A tween reads its start value
/// when its delay is over, eases towards the end value over its duration, writes the end value
/// exactly in its last frame and then calls its completion callback once. A tween tied to a target
/// (every factory below ties it to the object or component it changes) stops silently, without its
/// callback, once the target is destroyed. Tweens keep running while their object is inactive.
///
///   Tween::Move(card.transform(), slotPosition, 0.25f).SetEase(Ease::OutQuad).SetDelay(0.15f * k);
///
/// The handle is a small value; its setters do nothing once the tween has ended.
class Tween
{
  public:
    Tween() = default;
    explicit Tween(TweenId id) : id_(id) {}

    /// World position.
    static Tween Move(Transform& transform, Vec3 position, float seconds);
    static Tween MoveLocal(Transform& transform, Vec3 localPosition, float seconds);
    /// Local scale.
    static Tween Scale(Transform& transform, Vec3 localScale, float seconds);
    static Tween Scale(Transform& transform, float uniformScale, float seconds);
    /// Local Euler angles in degrees, each angle eased from its stored value (no wrapping, so -6 to 0
    /// turns by 6 degrees and 350 to 0 by 350).
    static Tween Rotate(Transform& transform, Vec3 localEulerAngles, float seconds);

    /// Colour (tint) and alpha of a sprite; Fade changes only the alpha.
    static Tween Tint(SpriteRenderer& sprite, Color color, float seconds);
    static Tween Fade(SpriteRenderer& sprite, float alpha, float seconds);
    /// Colour and alpha of a UI image or text.
    static Tween Tint(UiGraphic& graphic, Color color, float seconds);
    static Tween Fade(UiGraphic& graphic, float alpha, float seconds);
    /// Alpha of a UI group.
    static Tween Fade(CanvasGroup& group, float alpha, float seconds);
    /// Volume of an audio source.
    static Tween Volume(AudioSource& source, float volume, float seconds);

    /// Any float, Vec2, Vec3 or Color value through a getter and a setter, tied to `target`:
    ///   Tween::To(group, [&] { return group.alpha; }, [&](float a) { group.alpha = a; }, 0.0f, 0.25f);
    template <class Get, class Set>
    static Tween To(const Object& target, Get get, Set set, std::decay_t<std::invoke_result_t<Get&>> end, float seconds)
    {
        return Create(MakeTrack(std::move(get), std::move(set), end), &target, seconds);
    }
    /// The same without a target: the caller makes sure getter and setter stay valid until it ends
    /// (or ties it later with SetTarget).
    template <class Get, class Set>
    static Tween To(Get get, Set set, std::decay_t<std::invoke_result_t<Get&>> end, float seconds)
    {
        return Create(MakeTrack(std::move(get), std::move(set), end), nullptr, seconds);
    }

    /// Ends every tween (and every sequence with a step) tied to `target`; with `complete` they jump
    /// to their end values and call their callbacks first. Returns how many were ended.
    static int Kill(const Object& target, bool complete = false);
    /// The tweens of a transform are tied to its object.
    static int Kill(const Transform& transform, bool complete = false);
    static int KillAll(bool complete = false);
    static bool IsTweening(const Object& target);

    /// Waits this long (on the tween's clock) before reading the start value and moving.
    Tween& SetDelay(float seconds);
    Tween& SetEase(Ease ease);
    /// Called once, right after the end value is written, and only while `owner` is alive. A tween
    /// belongs to its target, not to the component that set the callback, so pass that component:
    ///   Tween::Scale(card.transform(), 1.1f, 0.2f).OnComplete(*this, [this] { Settle(); });
    Tween& OnComplete(const Object& owner, std::function<void()> callback);
    /// True: runs on real time, unaffected by the time scale.
    Tween& SetUpdate(bool realTime);
    /// Ties the tween to an object or component (instead of its current target).
    Tween& SetTarget(const Object& target);

    /// Ends this tween; with `complete` it first jumps to the end value and calls its callback.
    void Stop(bool complete = false);
    void Complete() { Stop(true); }
    bool IsActive() const;
    TweenId Id() const { return id_; }

  private:
    template <class Get, class Set, class T>
    static std::unique_ptr<tween_detail::TweenTrack> MakeTrack(Get get, Set set, T end)
    {
        static_assert(std::is_same_v<T, float> || std::is_same_v<T, Vec2> || std::is_same_v<T, Vec3> ||
                          std::is_same_v<T, Vec4>,
                      "Tweens drive float, Vec2, Vec3 or Color values");
        return std::make_unique<tween_detail::ValueTrack<T>>(std::function<T()>(std::move(get)),
                                                             std::function<void(T)>(std::move(set)), end);
    }
    static Tween Create(std::unique_ptr<tween_detail::TweenTrack> track, const Object* target, float seconds);

    TweenId id_ = 0;
};

} // namespace engine
