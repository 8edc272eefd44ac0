#pragma once
#include "engine/core/math.hpp"

namespace engine {

class GameObject;

/// Position, rotation and scale of a game object relative to its parent.
/// Rotation is in degrees about the x, y and z axes, applied in the order z, x, y;
/// in a 2D scene z turns in the screen plane and y turns about the vertical axis (a card flip).
class Transform
{
  public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    Vec3 localPosition{0.0f};
    Vec3 localEulerAngles{0.0f};
    Vec3 localScale{1.0f};

    GameObject& gameObject() const { return owner_; }
    Transform* Parent() const;

    Vec3 Position() const;
    void SetPosition(Vec3 worldPosition);
    /// World rotation as the sum of the hierarchy's angles: exact for turns about one axis,
    /// which is all a 2D scene uses.
    Vec3 EulerAngles() const;
    void SetEulerAngles(Vec3 worldAngles);
    /// Product of the hierarchy's scales.
    Vec3 LossyScale() const;

    Mat4 LocalMatrix() const;
    Mat4 LocalToWorldMatrix() const;
    Vec3 TransformPoint(Vec3 localPoint) const;
    Vec3 InverseTransformPoint(Vec3 worldPoint) const;

  private:
    GameObject& owner_;
};

} // namespace engine
