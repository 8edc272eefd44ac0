#pragma once
#include "engine/core/component.hpp"

/// Hides its object after a delay of game time.
class DelayedObjectDeactivation : public engine::Component
{
  public:
    /// Deactivating the object earlier ends the wait.
    void DeactivateAfterTimeout(float timeToWait);

  private:
    engine::Sequence Deactivate(float timeToWait);
};
