#pragma once
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

/// Keeps the designed frame (16 x 9 world units by default) whole in the view of the camera on its
/// object, whatever the window's shape: a narrower window shows more above and below, a wider one
/// more at the sides. The table's background reaches past the frame to fill those margins.
class DesignFrameFit : public engine::Component
{
  public:
    engine::Vec2 frameSize{16.0f, 9.0f};

  protected:
    void Start() override { Fit(); }
    void LateUpdate() override { Fit(); }

  private:
    void Fit();
};
