#pragma once
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

/// A gentle vertical bob around the local position captured when the object wakes.
class Levitate : public engine::Component
{
  public:
    static constexpr float kTwoPi = 6.283185307179586f;

    /// Radians per second.
    float speed = 1.0f;
    /// World units above and below the rest position.
    float amplitude = 0.1f;
    bool randomizeOnEnable = false;
    /// Current phase in radians, kept in [0, 2pi] by one wrap per frame.
    float rad = 0.0f;
    engine::Vec3 initialLocalPosition{0.0f};

    void SetInitialPositionToCurrent();

  protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;
};
