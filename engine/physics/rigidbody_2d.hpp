#pragma once
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

#include <optional>

namespace engine {

enum class RigidbodyType2D
{
    /// Moved by the simulation: gravity, velocity, collisions with solid colliders.
    Dynamic,
    /// Moved only by its velocity and by MovePosition / MoveRotation; nothing pushes it.
    Kinematic,
    /// Never moves in the simulation.
    Static,
};

/// A body that the physics step moves; the colliders on its object and its children (up to a child
/// with a body of its own) move with it and never touch one another. After each
/// step the body's position and turn are written back to the object's transform (x, y and the
/// z angle; depth and the other angles stay). Moving the transform yourself teleports the body at
/// the next step. A new body is kinematic.
class Rigidbody2D : public Component
{
  public:
    Rigidbody2D() = default;
    explicit Rigidbody2D(RigidbodyType2D type) : bodyType_(type) {}

    RigidbodyType2D bodyType() const { return bodyType_; }
    void SetBodyType(RigidbodyType2D type) { bodyType_ = type; }
    float gravityScale = 1.0f;

    /// The body's world position: the object's, between steps.
    Vec2 position() const;
    /// The turn about z in degrees.
    float rotation() const;
    /// Moves the body to `target` during the next physics step, sweeping through what lies between
    /// (so triggers on the way see it); the last call before the step wins.
    void MovePosition(Vec2 target) { pendingPosition_ = target; }
    void MoveRotation(float degrees) { pendingRotation_ = degrees; }
    bool HasPendingMove() const { return pendingPosition_.has_value() || pendingRotation_.has_value(); }

    Vec2 velocity() const { return velocity_; }
    void SetVelocity(Vec2 velocity) { velocity_ = velocity; }
    /// Degrees per second, counter-clockwise.
    float angularVelocity() const { return angularVelocity_; }
    void SetAngularVelocity(float degreesPerSecond) { angularVelocity_ = degreesPerSecond; }

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class Physics;

    RigidbodyType2D bodyType_ = RigidbodyType2D::Kinematic;
    Vec2 velocity_{0.0f};
    float angularVelocity_ = 0.0f;
    std::optional<Vec2> pendingPosition_;
    std::optional<float> pendingRotation_;
};

} // namespace engine
