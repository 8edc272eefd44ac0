#pragma once
#include "engine/core/math.hpp"
#include "engine/core/standard_subsystem.hpp"

#include <limits>
#include <memory>
#include <vector>

namespace engine {

class Collider2D;
class Rigidbody2D;
class World;

/// What a ray query hit; empty (false) when it hit nothing.
struct RaycastHit2D
{
    Collider2D* collider = nullptr;
    Vec2 point{0.0f};
    /// Surface normal at the hit (the reverse of the ray for a ray that starts inside).
    Vec2 normal{0.0f};
    float distance = 0.0f;

    explicit operator bool() const { return collider != nullptr; }
};

/// 2D physics over Box2D. Each physics step (FixedStep) it brings bodies and colliders up to date
/// with their transforms, applies pending MovePosition calls, steps the simulation, writes moved
/// bodies back to their transforms and then reports the trigger contacts that began and ended.
/// Trigger overlaps are found by shape, for every pair with at least one trigger, whatever the
/// two bodies' types (static areas see kinematic and static ones too). Colliders on one object or
/// one body never touch each other. There is no layer-against-layer filter for contacts; layers
/// filter the queries.
class Physics final : public StandardSubsystem<Physics>
{
  public:
    static constexpr int kAllLayers = -1;

    explicit Physics(Vec2 gravity = {0.0f, -9.81f});
    ~Physics() override;
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    /// The Physics of the engine that owns `world`, or nullptr.
    static Physics* For(World& world);
    /// The mask that selects exactly one layer (0..31; others wrap).
    static int LayerMask(int layer) { return static_cast<int>(1u << (static_cast<unsigned>(layer) & 31u)); }

    void FixedStep(Engine& engine, float stepSeconds) override;

    /// The collider on the asked layers whose area holds the point; where several do, the one
    /// nearest the viewer (lowest world z), then the earliest switched on. nullptr if none.
    static Collider2D* OverlapPoint(Vec2 point, int layerMask = kAllLayers);
    /// All of them, in that order.
    static std::vector<Collider2D*> OverlapPointAll(Vec2 point, int layerMask = kAllLayers);
    /// The first collider on the asked layers along a 2D ray (one containing the origin counts at
    /// distance 0).
    static RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance = std::numeric_limits<float>::infinity(),
                                int layerMask = kAllLayers);
    /// The first collider a 3D ray meets, each collider lying flat at its object's world depth
    /// (a camera ray through the pointer). Rays parallel to the plane meet nothing.
    static RaycastHit2D GetRayIntersection(Vec3 origin, Vec3 direction,
                                           float distance = std::numeric_limits<float>::infinity(),
                                           int layerMask = kAllLayers);

    Vec2 gravity() const;
    void SetGravity(Vec2 gravity);
    /// Colliders taking part now.
    std::size_t ColliderCount() const;
    /// Trigger overlaps reported and not yet left.
    std::size_t TriggerOverlapCount() const;

  private:
    friend class Collider2D;
    friend class Rigidbody2D;
    struct Impl;

    void Register(Collider2D& collider);
    void Unregister(Collider2D& collider);
    void Register(Rigidbody2D& body);
    void Unregister(Rigidbody2D& body);
    /// Picks up colliders and bodies that were switched on before this subsystem existed.
    void Adopt(World& world);
    /// Brings every body and shape up to date with the transforms (before a step or a query).
    void Sync();
    void PrepareQuery(World& world);
    // The cores of the queries, on shapes made current by PrepareQuery.
    std::vector<Collider2D*> PointHits(Vec2 point, int layerMask);
    RaycastHit2D RayHit(Vec2 origin, Vec2 unit, float reach, int layerMask);
    RaycastHit2D PlaneHit(Vec3 origin, Vec3 direction, float distance, int layerMask);

    std::unique_ptr<Impl> impl_;
};

} // namespace engine
