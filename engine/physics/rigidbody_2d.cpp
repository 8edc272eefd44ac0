/*
 * Reads a body's position and turn from its object's transform, and registers with the world's
 * Physics while the component is enabled; a world without Physics is skipped.
 */
#include "engine/physics/rigidbody_2d.hpp"

#include "engine/core/game_object.hpp"
#include "engine/physics/physics.hpp"

namespace engine {

Vec2 Rigidbody2D::position() const
{
    const Vec3 p = transform().Position();
    return {p.x, p.y};
}

float Rigidbody2D::rotation() const
{
    return transform().EulerAngles().z;
}

void Rigidbody2D::OnEnable()
{
    if (Physics* physics = Physics::For(world())) physics->Register(*this);
}

void Rigidbody2D::OnDisable()
{
    if (Physics* physics = Physics::For(world())) physics->Unregister(*this);
}

} // namespace engine
