#pragma once

#include "engine/core/component.hpp"

/// Operations for the debugging panels of development builds.
class GameDebug : public engine::Component
{
  public:
    /// Reloads the active scene by its build position.
    void RestartCurrentScene();
};
