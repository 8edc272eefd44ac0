#pragma once
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/tween/tween.hpp"

/// Each time its object is shown, shrinks it from 1.05 of its scale back to its scale (0.125 s, OutQuad).
class ShrinkInOnEnable : public engine::Component
{
  public:
    static constexpr float kStartScale = 1.05f;
    static constexpr float kSeconds = 0.125f;

    float initialDelay = 0.0f;
    engine::Vec3 initialLocalScale{0.0f};

    void ShrinkIn();

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    engine::Tween scaleTween_;
};
