#pragma once
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

namespace engine {

class Rigidbody2D;

/// A collider's box in the world: centre, half extents and turn (radians, counter-clockwise).
struct WorldBox2D
{
    Vec2 center{0.0f};
    Vec2 halfExtents{0.0f};
    float angle = 0.0f;
};

/// A 2D area of an object for trigger contacts and hit tests. It follows its object's world
/// position, its turn about z and its lossy scale; other turns (a card flip about y) are ignored.
/// It takes part only while it is enabled on an active object: switching it off (or hiding or
/// destroying its object) while it overlaps others reports the exit to both sides at once.
/// Contacts go to every component on both objects (OnTriggerEnter2D / OnTriggerExit2D) and need
/// at least one of the two colliders to be a trigger. Derived classes that override OnEnable or
/// OnDisable call these.
class Collider2D : public Component
{
  public:
    /// Centre of the shape in the object's local space (scaled with the object).
    Vec2 offset{0.0f};
    /// A trigger reports contacts and never blocks bodies.
    bool isTrigger = false;

    /// The box's full size in the object's local space, before scale (its centre is `offset`).
    virtual Vec2 LocalSize() const = 0;

    /// The enabled Rigidbody2D on the object or its nearest parent with one: the collider moves
    /// with it and never touches that body's other colliders. nullptr for a static collider.
    Rigidbody2D* attachedRigidbody() const;
    /// Where the shape lies in the world now, from the object's transform.
    WorldBox2D WorldBox() const;
    bool OverlapPoint(Vec2 worldPoint) const;

  protected:
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace engine
