#pragma once
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/tween/tween.hpp"

/// Each time its object is shown, grows it from 0.9 of its scale back to its scale (0.25 s, OutBack),
/// optionally fading its UI image in from transparent white.
class PopInOnEnable : public engine::Component
{
  public:
    static constexpr float kStartScale = 0.9f;
    static constexpr float kSeconds = 0.25f;

    float initialDelay = 0.0f;
    bool withFadeIn = false;
    /// Captured at the first enabling; (0, 0, 0) until then.
    engine::Vec3 initialLocalScale{0.0f};

    void PopIn();

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    engine::Tween scaleTween_;
    engine::Tween fadeTween_;
};
