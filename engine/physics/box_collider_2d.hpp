#pragma once
#include "engine/physics/collider_2d.hpp"

namespace engine {

/// A rectangular collider of `size` (local units, before the object's scale) around `offset`.
class BoxCollider2D : public Collider2D
{
  public:
    BoxCollider2D() = default;
    explicit BoxCollider2D(Vec2 boxSize, bool trigger = false) : size(boxSize) { isTrigger = trigger; }

    Vec2 size{1.0f, 1.0f};

    Vec2 LocalSize() const override { return size; }
};

} // namespace engine
