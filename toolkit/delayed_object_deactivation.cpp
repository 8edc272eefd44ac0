/*
 * Switches its object off after a wait that runs as a sequence on this component.
 */
#include "toolkit/delayed_object_deactivation.hpp"

#include "engine/core/game_object.hpp"

void DelayedObjectDeactivation::DeactivateAfterTimeout(float timeToWait)
{
    StartSequence(Deactivate(timeToWait));
}

engine::Sequence DelayedObjectDeactivation::Deactivate(float timeToWait)
{
    co_await engine::WaitForSeconds{timeToWait};
    gameObject().SetActive(false);
}
