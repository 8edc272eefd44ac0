/*
 * Computes where a collider's box lies in the world and ties the collider to its world's physics.
 * Enabling registers it and disabling removes it again. WorldBox turns transform, offset and size
 * into a rotated rectangle, and OverlapPoint tests against that directly, so it works without
 * registration.
 */
#include "engine/physics/collider_2d.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/log/format.hpp"
#include "engine/log/log.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody_2d.hpp"

#include <cmath>
#include <utility>

namespace engine {

Rigidbody2D* Collider2D::attachedRigidbody() const
{
    for (const GameObject* o = &gameObject(); o; o = o->Parent())
        if (Rigidbody2D* body = o->GetComponent<Rigidbody2D>(); body && body->enabled()) return body;
    return nullptr;
}

WorldBox2D Collider2D::WorldBox() const
{
    const Transform& t = transform();
    const Vec3 position = t.Position();
    const Vec3 scale = t.LossyScale();
    const float angle = glm::radians(t.EulerAngles().z);
    // The offset is scaled before it is turned: offset (1, 0) at scale 2 and 90 degrees ends up 2
    // units above the object.
    const Vec2 local = offset * Vec2(scale.x, scale.y);
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    WorldBox2D box;
    box.center = Vec2(position.x, position.y) + Vec2(c * local.x - s * local.y, s * local.x + c * local.y);
    // A mirrored object has a negative scale; abs keeps the extents positive.
    box.halfExtents = glm::abs(LocalSize() * Vec2(scale.x, scale.y)) * 0.5f;
    box.angle = angle;
    return box;
}

bool Collider2D::OverlapPoint(Vec2 worldPoint) const
{
    const WorldBox2D box = WorldBox();
    const Vec2 d = worldPoint - box.center;
    const float c = std::cos(box.angle);
    const float s = std::sin(box.angle);
    // Turns the point back by the box's angle to test an upright rectangle, edges included.
    const Vec2 local(c * d.x + s * d.y, -s * d.x + c * d.y);
    return std::abs(local.x) <= box.halfExtents.x && std::abs(local.y) <= box.halfExtents.y;
}

void Collider2D::OnEnable()
{
    if (Physics* physics = Physics::For(world()))
        physics->Register(*this);
    else if (static bool warned = false; world().engine() && !std::exchange(warned, true))
        Log::Warning(Format("Collider on \"{0}\" takes no part in contacts: the engine has no Physics subsystem",
                            gameObject().name()));
}

void Collider2D::OnDisable()
{
    if (Physics* physics = Physics::For(world())) physics->Unregister(*this);
}

} // namespace engine
