#pragma once

#include "engine/core/component.hpp"

/// The startup scene's hand-over: loads the next scene in build order (the Home scene) on its
/// first frame. The portal's jingle and safe frame take this place once they exist.
class StartupHandover : public engine::Component
{
  protected:
    void Start() override;
};
