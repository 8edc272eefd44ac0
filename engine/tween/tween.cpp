/*
 * Starts tweens and adjusts them through small handles. The transform factories wrap a getter and
 * a setter and go through To to Create, which fills a TweenCore and hands its ownership to the
 * Tweens subsystem; the handle keeps only the id. Later calls look that id up again, so on a
 * handle whose tween has ended or never started the setters do nothing and can still be chained.
 */
#include "engine/tween/tween.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/log/format.hpp"
#include "engine/log/log.hpp"
#include "engine/tween/tweens.hpp"

#include <cmath>

namespace engine {

using tween_detail::TweenCore;

namespace {
// The core belongs to Tweens, so callers use the pointer at once and do not keep it.
TweenCore* FindCore(TweenId id)
{
    Tweens* tweens = id ? Tweens::Current() : nullptr;
    return tweens ? tweens->Find(id) : nullptr;
}
} // namespace

Tween Tween::Create(std::unique_ptr<tween_detail::TweenTrack> track, const Object* target, float seconds)
{
    Engine* engine = Engine::CurrentOrNull();
    Tweens* tweens = engine ? engine->Get<Tweens>() : nullptr;
    if (!tweens)
    {
        Log::Error("Tween not started: the engine has no Tweens subsystem");
        return {};
    }
    // Zero is a valid duration and passes without a warning; negative, NaN and infinite values
    // become 0, so that the tween can still end.
    if (!(seconds >= 0.0f) || !std::isfinite(seconds))
    {
        Log::Warning(Format("Tween duration {0} is not a time; the tween ends in its first frame", seconds));
        seconds = 0.0f;
    }
    auto core = std::make_unique<TweenCore>();
    core->track = std::move(track);
    core->duration = seconds;
    if (target)
    {
        core->target = target->Id();
        core->hasTarget = true;
    }
    return Tween(tweens->Add(std::move(core), engine->time()));
}

Tween Tween::Move(Transform& transform, Vec3 position, float seconds)
{
    // The lambdas keep a raw pointer. Tying the tween to the game object is what lets TargetAlive
    // tell that the object is gone.
    Transform* t = &transform;
    return To(
        transform.gameObject(), [t] { return t->Position(); }, [t](Vec3 v) { t->SetPosition(v); }, position, seconds);
}

Tween Tween::MoveLocal(Transform& transform, Vec3 localPosition, float seconds)
{
    Transform* t = &transform;
    return To(
        transform.gameObject(), [t] { return t->localPosition; }, [t](Vec3 v) { t->localPosition = v; }, localPosition,
        seconds);
}

Tween Tween::Scale(Transform& transform, Vec3 localScale, float seconds)
{
    Transform* t = &transform;
    return To(
        transform.gameObject(), [t] { return t->localScale; }, [t](Vec3 v) { t->localScale = v; }, localScale, seconds);
}

Tween Tween::Scale(Transform& transform, float uniformScale, float seconds)
{
    return Scale(transform, Vec3(uniformScale), seconds);
}

Tween Tween::Rotate(Transform& transform, Vec3 localEulerAngles, float seconds)
{
    Transform* t = &transform;
    return To(
        transform.gameObject(), [t] { return t->localEulerAngles; }, [t](Vec3 v) { t->localEulerAngles = v; },
        localEulerAngles, seconds);
}

int Tween::Kill(const Object& target, bool complete)
{
    Tweens* tweens = Tweens::Current();
    return tweens ? tweens->KillTarget(target.Id(), complete) : 0;
}

int Tween::Kill(const Transform& transform, bool complete)
{
    // The transform factories all tie to the game object, so this ends a Move and a Rotate on it
    // together, along with other tweens tied to that object.
    return Kill(transform.gameObject(), complete);
}

int Tween::KillAll(bool complete)
{
    Tweens* tweens = Tweens::Current();
    return tweens ? tweens->KillAll(complete) : 0;
}

bool Tween::IsTweening(const Object& target)
{
    Tweens* tweens = Tweens::Current();
    return tweens && tweens->IsTweening(target.Id());
}

Tween& Tween::SetDelay(float seconds)
{
    // A delay of -1, NaN or infinity becomes 0, without a warning.
    if (TweenCore* core = FindCore(id_)) core->delay = std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f;
    return *this;
}

Tween& Tween::SetEase(Ease ease)
{
    if (TweenCore* core = FindCore(id_)) core->ease = ease;
    return *this;
}

Tween& Tween::OnComplete(const Object& owner, std::function<void()> callback)
{
    if (TweenCore* core = FindCore(id_))
    {
        // There is one callback slot: a second call replaces both the callback and its owner.
        core->onComplete = std::move(callback);
        core->callbackOwner = owner.Id();
    }
    return *this;
}

Tween& Tween::SetUpdate(bool realTime)
{
    if (TweenCore* core = FindCore(id_)) core->realTime = realTime;
    return *this;
}

Tween& Tween::SetTarget(const Object& target)
{
    if (TweenCore* core = FindCore(id_))
    {
        core->target = target.Id();
        // TargetAlive ignores `target` unless this is set, which matters for a tween started
        // without a target.
        core->hasTarget = true;
    }
    return *this;
}

void Tween::Stop(bool complete)
{
    if (Tweens* tweens = id_ ? Tweens::Current() : nullptr) tweens->Kill(id_, complete);
}

bool Tween::IsActive() const
{
    return FindCore(id_) != nullptr;
}

} // namespace engine
