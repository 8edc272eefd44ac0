/*
 * These builder calls work on a handle that holds only an id. Create registers an empty sequence
 * with the runner, Append hands tweens over to it, and the setters write into the core that the
 * runner reads in its next pass. SetDelay, OnComplete, SetUpdate and IsActive look the id up again
 * each time, so a handle kept after its sequence has ended finds nothing and changes nothing.
 */
#include "engine/tween/tween_sequence.hpp"

#include "engine/core/engine.hpp"
#include "engine/log/log.hpp"
#include "engine/tween/tweens.hpp"

#include <cmath>

namespace engine {

using tween_detail::TweenCore;

namespace {
// Id 0 means no sequence and skips the lookup; the isSequence test keeps a plain tween's id from
// being used as a sequence.
TweenCore* FindSequence(TweenId id)
{
    Tweens* tweens = id ? Tweens::Current() : nullptr;
    TweenCore* core = tweens ? tweens->Find(id) : nullptr;
    return core && core->isSequence ? core : nullptr;
}
} // namespace

TweenSequence TweenSequence::Create()
{
    Engine* engine = Engine::CurrentOrNull();
    Tweens* tweens = engine ? engine->Get<Tweens>() : nullptr;
    if (!tweens)
    {
        Log::Error("Tween sequence not started: the engine has no Tweens subsystem");
        return {};
    }
    auto core = std::make_unique<TweenCore>();
    core->isSequence = true;
    return TweenSequence(tweens->Add(std::move(core), engine->time()));
}

TweenSequence& TweenSequence::Append(Tween step)
{
    if (Tweens* tweens = Tweens::Current(); tweens && id_ && step.Id()) tweens->AppendToSequence(id_, step.Id());
    return *this;
}

TweenSequence& TweenSequence::SetDelay(float seconds)
{
    // Negative, infinite and NaN delays become 0; an infinite one would keep the sequence waiting
    // for good.
    if (TweenCore* core = FindSequence(id_)) core->delay = std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f;
    return *this;
}

TweenSequence& TweenSequence::OnComplete(const Object& owner, std::function<void()> callback)
{
    if (TweenCore* core = FindSequence(id_))
    {
        core->onComplete = std::move(callback);
        core->callbackOwner = owner.Id();
    }
    return *this;
}

TweenSequence& TweenSequence::SetUpdate(bool realTime)
{
    if (TweenCore* core = FindSequence(id_)) core->realTime = realTime;
    return *this;
}

void TweenSequence::Stop(bool complete)
{
    if (Tweens* tweens = id_ ? Tweens::Current() : nullptr) tweens->Kill(id_, complete);
}

bool TweenSequence::IsActive() const
{
    return FindSequence(id_) != nullptr;
}

} // namespace engine
