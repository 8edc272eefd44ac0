/*
 * Connects a component to its owner and, through the owner, to the world that runs its sequences
 * and enable changes. Sequences are started under the component's Id, which lets StopAllSequences
 * find them again. Delayed calls are ordinary sequences, so they follow the same start checks and
 * can be stopped in the same ways.
 */
#include "engine/core/component.hpp"

#include "engine/core/world.hpp"
#include "engine/log/format.hpp"
#include "engine/log/log.hpp"

namespace engine {

Transform& Component::transform() const
{
    return owner_->transform();
}

World& Component::world() const
{
    return owner_->world();
}

void Component::SetEnabled(bool value)
{
    if (enabled_ == value) return;
    // Set before the world is told, so that code it runs in response sees the new state in
    // IsActiveAndEnabled.
    enabled_ = value;
    if (value)
        world().EnableComponent(*this);
    else
        world().DisableComponent(*this, false);
}

bool Component::IsActiveAndEnabled() const
{
    return enabled_ && !destroyPending_ && owner_->ActiveInHierarchy() && !owner_->IsBeingDestroyed();
}

SequenceId Component::StartSequence(Sequence sequence)
{
    // The component's own enabled flag is not tested, so a disabled component on an active object
    // can still start sequences. A refusal returns 0, which IsSequenceRunning reports as not
    // running.
    if (!owner_->ActiveInHierarchy() || owner_->IsBeingDestroyed() || destroyPending_)
    {
        Log::Warning(Format("Sequence not started: object \"{0}\" is inactive", owner_->name()));
        return 0;
    }
    return world().sequences().Start(std::move(sequence), Id());
}

void Component::StopSequence(SequenceId id)
{
    world().sequences().Stop(id);
}

void Component::StopAllSequences()
{
    world().sequences().StopAllOwnedBy(Id());
}

bool Component::IsSequenceRunning(SequenceId id) const
{
    return id != 0 && world().sequences().IsRunning(id);
}

namespace {
// Parameters are taken by value because a coroutine keeps them in its frame across the wait; a
// reference to the caller's action could dangle by then.
Sequence CallAfter(float seconds, bool realTime, std::function<void()> action)
{
    if (realTime)
        co_await WaitForSecondsRealtime{seconds};
    else
        co_await WaitForSeconds{seconds};
    action();
}
} // namespace

SequenceId Component::CallLater(float seconds, std::function<void()> action, bool realTime)
{
    return StartSequence(CallAfter(seconds, realTime, std::move(action)));
}

void ComponentEvents::TriggerEnter(Component& component, Collider2D& other)
{
    // Contacts reach disabled components too, as long as their object is live and active.
    if (component.awoken_ && !component.destroyPending_ && component.owner_->ActiveInHierarchy())
        component.OnTriggerEnter2D(other);
}

void ComponentEvents::TriggerExit(Component& component, Collider2D& other)
{
    // Unlike enter, exit is delivered even if the object is inactive, so a component can undo what
    // it did on enter.
    if (component.awoken_ && !component.destroyPending_) component.OnTriggerExit2D(other);
}

} // namespace engine
