#pragma once
#include "engine/core/component.hpp"

/// Keeps its object (a debugging panel) active only in a development build.
class GameDevBuildOnly : public engine::Component
{
  protected:
    void OnEnable() override;
};
