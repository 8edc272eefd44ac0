// The public hit tests: argument checks and the way to the current engine's Physics.
#include "engine/core/engine.hpp"
#include "engine/log/log.hpp"
#include "engine/physics/physics.hpp"

#include <cmath>
#include <utility>

namespace engine {

namespace {
// Box2D needs a finite ray; this is far beyond any scene.
constexpr float kMaxRayLength = 1.0e6f;

Physics* QueryTarget()
{
    Physics* physics = Physics::Current();
    static bool warned = false;
    if (!physics && !std::exchange(warned, true))
        Log::Warning("Physics queries find nothing: the engine has no Physics subsystem");
    return physics;
}
} // namespace

Collider2D* Physics::OverlapPoint(Vec2 point, int layerMask)
{
    const std::vector<Collider2D*> all = OverlapPointAll(point, layerMask);
    return all.empty() ? nullptr : all.front();
}

std::vector<Collider2D*> Physics::OverlapPointAll(Vec2 point, int layerMask)
{
    Physics* physics = QueryTarget();
    if (!physics) return {};
    physics->PrepareQuery(Engine::Current().world());
    return physics->PointHits(point, layerMask);
}

RaycastHit2D Physics::Raycast(Vec2 origin, Vec2 direction, float distance, int layerMask)
{
    Physics* physics = QueryTarget();
    const float length = glm::length(direction);
    if (!physics || !(length > 0.0f) || !std::isfinite(length) || !(distance >= 0.0f)) return {};
    physics->PrepareQuery(Engine::Current().world());
    const Vec2 unit = direction / length;
    // A ray that starts inside a collider hits it at once.
    if (const auto inside = physics->PointHits(origin, layerMask); !inside.empty())
        return {inside.front(), origin, -unit, 0.0f};
    return physics->RayHit(origin, unit, std::min(distance, kMaxRayLength), layerMask);
}

RaycastHit2D Physics::GetRayIntersection(Vec3 origin, Vec3 direction, float distance, int layerMask)
{
    Physics* physics = QueryTarget();
    const float length = glm::length(direction);
    if (!physics || !(length > 0.0f) || !std::isfinite(length) || std::abs(direction.z) < 1e-9f || !(distance >= 0.0f))
        return {};
    physics->PrepareQuery(Engine::Current().world());
    return physics->PlaneHit(origin, direction, distance, layerMask);
}

} // namespace engine
