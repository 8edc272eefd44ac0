#include "engine/physics/physics.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/log/format.hpp"
#include "engine/log/log.hpp"
#include "engine/physics/collider_2d.hpp"
#include "engine/physics/rigidbody_2d.hpp"
#include "engine/physics/trigger_contacts.hpp"

#include <algorithm>
#include <box2d/b2_distance.h>
#include <box2d/box2d.h>
#include <cmath>

namespace engine {

namespace {
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
// Smallest box area Box2D can give a mass to.
constexpr float kMinArea = 1.0e-6f;

b2Vec2 ToB2(Vec2 v)
{
    return {v.x, v.y};
}

Vec2 FromB2(b2Vec2 v)
{
    return {v.x, v.y};
}

// The table is indexed by the enumerator's value, so its order must match the declaration of
// RigidbodyType2D.
b2BodyType ToB2(RigidbodyType2D type)
{
    constexpr b2BodyType types[] = {b2_dynamicBody, b2_kinematicBody, b2_staticBody};
    return types[static_cast<int>(type)];
}

// Tests the bit of the object's layer: layer 3 is on mask 8, since 8 >> 3 leaves 1. Layers wrap at
// 32, as in LayerMask, and the unsigned cast lets the mask -1 select every layer.
bool OnLayers(const GameObject& object, int layerMask)
{
    return ((static_cast<std::uint32_t>(layerMask) >> (static_cast<unsigned>(object.layer()) & 31u)) & 1u) != 0;
}

/// Shape against shape without Box2D's polygon skin, so boxes count as touching only when they do.
bool ShapesOverlap(const b2Fixture& a, const b2Fixture& b)
{
    b2DistanceInput input;
    input.proxyA.Set(a.GetShape(), 0);
    input.proxyB.Set(b.GetShape(), 0);
    input.transformA = a.GetBody()->GetTransform();
    input.transformB = b.GetBody()->GetTransform();
    input.useRadii = false;
    b2SimplexCache cache;
    cache.count = 0;
    b2DistanceOutput output;
    b2Distance(&output, &cache, &input);
    // The distance of overlapping shapes is zero; the small tolerance lets boxes whose edges just
    // meet count as touching despite rounding.
    return output.distance < 10.0f * b2_epsilon;
}

// Gathers the fixtures whose broad-phase boxes meet the queried area. Those boxes are larger than
// the shapes, so the result is a list of candidates that callers must still test exactly.
class FixtureCollector final : public b2QueryCallback
{
  public:
    bool ReportFixture(b2Fixture* fixture) override
    {
        found.push_back(fixture);
        // Returning false would end the query at the first fixture.
        return true;
    }
    std::vector<b2Fixture*> found;
};

// What the simulation holds for one enabled collider. Its fixture's user data points here, so a
// record must keep its address as long as the fixture lives.
struct ColliderRecord
{
    Collider2D* collider = nullptr;
    // Unique and rising in order of registration; a collider switched off and on again gets a new,
    // higher key.
    std::uint64_t key = 0;
    // A collider without an enabled rigid body on its object sits on a static body of its own.
    b2Body* ownBody = nullptr;
    // Null until the first sync, after its body is destroyed, and while the box has no usable
    // area.
    b2Fixture* fixture = nullptr;
    // The fixture's box in its body's frame, as last built.
    Vec2 center{0.0f};
    Vec2 halfExtents{0.0f};
    float angle = 0.0f;
    bool sensor = false;
    bool warnedSize = false;
};

// Pairs a rigidbody with its Box2D body, which is created at the first sync. The remembered poses
// show which side has moved since they last matched.
struct BodyRecord
{
    Rigidbody2D* rigidbody = nullptr;
    b2Body* body = nullptr;
    // The transform's pose when last matched with the body, and the body's pose then.
    Vec2 transformPosition{0.0f};
    // In degrees, as read from the transform, while bodyAngle is in radians.
    float transformAngle = 0.0f;
    b2Vec2 bodyPosition{0.0f, 0.0f};
    float bodyAngle = 0.0f;
    // Set for the length of one step while a pending move is being swept.
    bool moving = false;
};

// Valid because SyncCollider, which creates the fixtures, stores the record's address in each one.
ColliderRecord* RecordOf(b2Fixture* fixture)
{
    return reinterpret_cast<ColliderRecord*>(fixture->GetUserData().pointer);
}

Vec2 Xy(Vec3 v)
{
    return {v.x, v.y};
}
} // namespace

struct Physics::Impl
{
    explicit Impl(Vec2 gravity) : world(ToB2(gravity)) {}

    ColliderRecord* Find(const Collider2D& collider)
    {
        for (auto& r : colliders)
            if (r->collider == &collider) return r.get();
        return nullptr;
    }
    // Accepts null, so the result of attachedRigidbody can be passed in directly; a collider
    // without a body then gets nullptr.
    BodyRecord* Find(const Rigidbody2D* rigidbody)
    {
        for (auto& r : bodies)
            if (rigidbody && r->rigidbody == rigidbody) return r.get();
        return nullptr;
    }
    void DropFixture(ColliderRecord& record)
    {
        if (record.fixture) record.fixture->GetBody()->DestroyFixture(record.fixture);
        record.fixture = nullptr;
    }
    // Destroying a body destroys its fixtures too, so the fixture pointer is cleared first. A
    // fixture that sits on a rigidbody's body is left alone.
    void DropOwnBody(ColliderRecord& record)
    {
        if (!record.ownBody) return;
        if (record.fixture && record.fixture->GetBody() == record.ownBody) record.fixture = nullptr;
        world.DestroyBody(record.ownBody);
        record.ownBody = nullptr;
    }
    void SyncBody(BodyRecord& record);
    void SyncCollider(ColliderRecord& record);
    void WriteBack(BodyRecord& record);
    std::vector<TriggerContacts::Overlap> FindTriggerOverlaps();
    std::vector<ColliderRecord*> RecordsAt(Vec2 point, int layerMask);

    // Owns the bodies and fixtures; the records only point at them.
    b2World world;
    // Held by pointer so that records stay in place when the vector grows or shrinks.
    std::vector<std::unique_ptr<ColliderRecord>> colliders;
    std::vector<std::unique_ptr<BodyRecord>> bodies;
    TriggerContacts contacts;
    std::uint64_t nextKey = 0;
    bool adopted = false;
};

Physics::Physics(Vec2 gravity) : impl_(std::make_unique<Impl>(gravity)) {}

// Defined here because the unique_ptr needs the complete Impl to destroy it.
Physics::~Physics() = default;

// Returns nullptr both for a world without an engine and for an engine without Physics.
Physics* Physics::For(World& world)
{
    return world.engine() ? world.engine()->Get<Physics>() : nullptr;
}

Vec2 Physics::gravity() const
{
    return FromB2(impl_->world.GetGravity());
}

void Physics::SetGravity(Vec2 gravity)
{
    impl_->world.SetGravity(ToB2(gravity));
}

std::size_t Physics::ColliderCount() const
{
    return impl_->colliders.size();
}

std::size_t Physics::TriggerOverlapCount() const
{
    return impl_->contacts.Count();
}

void Physics::Adopt(World& world)
{
    if (impl_->adopted) return;
    impl_->adopted = true;
    // Only components between their OnEnable and OnDisable: the others register themselves when
    // enabled, and one taken here before its enabling would never be dropped by an OnDisable.
    for (Rigidbody2D* body : world.FindObjectsOfType<Rigidbody2D>())
        if (body->HasRunOnEnable()) Register(*body);
    for (Collider2D* collider : world.FindObjectsOfType<Collider2D>())
        if (collider->HasRunOnEnable()) Register(*collider);
}

void Physics::Register(Collider2D& collider)
{
    Adopt(collider.world());
    // Adopt may just have picked up this very collider, so a second registration is ignored.
    if (impl_->Find(collider)) return;
    auto record = std::make_unique<ColliderRecord>();
    record->collider = &collider;
    record->key = ++impl_->nextKey;
    impl_->colliders.push_back(std::move(record));
}

// Does nothing for an unknown collider. The fixture goes first, since it may sit on a rigidbody's
// body that outlives this record.
void Physics::Unregister(Collider2D& collider)
{
    const auto it = std::find_if(impl_->colliders.begin(), impl_->colliders.end(),
                                 [&](const auto& r) { return r->collider == &collider; });
    if (it == impl_->colliders.end()) return;
    impl_->DropFixture(**it);
    impl_->DropOwnBody(**it);
    impl_->colliders.erase(it);
    // Reported after the record is gone, so a handler's query no longer finds this collider.
    impl_->contacts.Remove(collider);
}

void Physics::Register(Rigidbody2D& body)
{
    Adopt(body.world());
    if (impl_->Find(&body)) return;
    auto record = std::make_unique<BodyRecord>();
    record->rigidbody = &body;
    impl_->bodies.push_back(std::move(record));
}

void Physics::Unregister(Rigidbody2D& body)
{
    const auto it =
        std::find_if(impl_->bodies.begin(), impl_->bodies.end(), [&](const auto& r) { return r->rigidbody == &body; });
    if (it == impl_->bodies.end()) return;
    if (b2Body* b2 = (*it)->body)
    {
        // The body takes its fixtures with it; the colliders get static bodies at the next sync.
        for (auto& collider : impl_->colliders)
            if (collider->fixture && collider->fixture->GetBody() == b2) collider->fixture = nullptr;
        // The pointers had to be cleared before this: the next sync would otherwise read fixtures
        // that no longer exist.
        impl_->world.DestroyBody(b2);
    }
    impl_->bodies.erase(it);
}

// Brings one body up to date with its transform and rigidbody. The transform is compared with its
// own last seen values, not with the body's pose, so rounding between degrees and radians is never
// mistaken for a move.
void Physics::Impl::SyncBody(BodyRecord& record)
{
    Rigidbody2D& rigidbody = *record.rigidbody;
    const Transform& transform = rigidbody.transform();
    const Vec2 position = Xy(transform.Position());
    const float angle = transform.EulerAngles().z;
    if (!record.body)
    {
        b2BodyDef def;
        def.type = ToB2(rigidbody.bodyType());
        def.position = ToB2(position);
        def.angle = glm::radians(angle);
        record.body = world.CreateBody(&def);
    }
    else if (position != record.transformPosition || angle != record.transformAngle)
    {
        // Moved by someone else since the last step: the body jumps there.
        record.body->SetTransform(ToB2(position), glm::radians(angle));
    }
    record.transformPosition = position;
    record.transformAngle = angle;
    record.bodyPosition = record.body->GetPosition();
    record.bodyAngle = record.body->GetAngle();
    if (record.body->GetType() != ToB2(rigidbody.bodyType())) record.body->SetType(ToB2(rigidbody.bodyType()));
    record.body->SetGravityScale(rigidbody.gravityScale);
    // The rigidbody's stored velocities rule between steps, so values set by game code take effect
    // here; WriteBack refreshes them after the step.
    record.body->SetLinearVelocity(ToB2(rigidbody.velocity()));
    record.body->SetAngularVelocity(glm::radians(rigidbody.angularVelocity()));
}

// Places the collider on its rigidbody's body or on a static body of its own, then rebuilds the
// fixture if the box, body or trigger flag changed. Needs SyncBody to have run for the owning
// body, as the box is expressed in that body's frame.
void Physics::Impl::SyncCollider(ColliderRecord& record)
{
    Collider2D& collider = *record.collider;
    const BodyRecord* owner = Find(collider.attachedRigidbody());
    b2Body* body = owner ? owner->body : nullptr;
    const Transform& transform = collider.transform();
    const Vec2 position = Xy(transform.Position());
    const float angle = glm::radians(transform.EulerAngles().z);
    if (body)
    {
        // The collider has come under a rigidbody, so its static body and the fixture on it are no
        // longer needed.
        DropOwnBody(record);
    }
    else if (!record.ownBody)
    {
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position = ToB2(position);
        def.angle = angle;
        record.ownBody = world.CreateBody(&def);
        body = record.ownBody;
    }
    else
    {
        body = record.ownBody;
        if (FromB2(body->GetPosition()) != position || body->GetAngle() != angle)
            body->SetTransform(ToB2(position), angle);
    }

    // The box in the body's own frame (a collider on a child of the body's object sits off centre).
    const WorldBox2D box = collider.WorldBox();
    // With the body at (2, 0) turned by 90 degrees, a box centred at (2, 1) gets the local centre
    // (1, 0).
    const b2Vec2 localCenter = b2MulT(body->GetTransform(), ToB2(box.center));
    const Vec2 center = FromB2(localCenter);
    const float localAngle = box.angle - body->GetAngle();
    const Vec2 half = box.halfExtents;
    // The factor 4 turns half extents into the full area: 0.0005 x 0.0005 gives 2.5e-7, below the
    // minimum. Writing the test as a negated "greater than" also rejects NaN.
    if (!(4.0f * half.x * half.y > kMinArea) || !std::isfinite(half.x * half.y) || !std::isfinite(center.x * center.y))
    {
        DropFixture(record);
        // Warns once per bad spell; the flag is cleared when the box has an area again.
        if (!std::exchange(record.warnedSize, true))
            Log::Warning(Format("Collider on \"{0}\" has no area ({1} x {2}); it touches nothing",
                                collider.gameObject().name(), half.x * 2.0f, half.y * 2.0f));
        return;
    }
    record.warnedSize = false;
    // Small float noise in the relative pose is not worth a new fixture every step.
    const bool same = record.fixture && record.fixture->GetBody() == body && record.sensor == collider.isTrigger &&
                      glm::all(glm::lessThan(glm::abs(record.center - center), Vec2(1e-5f))) &&
                      glm::all(glm::lessThan(glm::abs(record.halfExtents - half), Vec2(1e-6f))) &&
                      std::abs(record.angle - localAngle) < 1e-6f;
    if (same) return;
    DropFixture(record);
    b2PolygonShape shape;
    shape.SetAsBox(half.x, half.y, localCenter, localAngle);
    b2FixtureDef def;
    def.shape = &shape;
    // Gives a dynamic body its mass from the box's area: 2 x 3 units weigh 6.
    def.density = 1.0f;
    def.isSensor = collider.isTrigger;
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&record);
    record.fixture = body->CreateFixture(&def);
    // Remembers the pose the fixture was built with. Skipped small changes do not update it, so
    // slow drift adds up and leads to a rebuild in the end.
    record.center = center;
    record.halfExtents = half;
    record.angle = localAngle;
    record.sensor = collider.isTrigger;
}

void Physics::Sync()
{
    // Bodies come first: SyncCollider attaches fixtures to the bodies created here and reads their
    // poses.
    for (auto& body : impl_->bodies)
        impl_->SyncBody(*body);
    for (auto& collider : impl_->colliders)
        impl_->SyncCollider(*collider);
}

// Runs one whole step. The trigger report comes last, after the loops over the records, because
// its handlers may switch colliders on or off and so change those lists.
void Physics::FixedStep(Engine& engine, float stepSeconds)
{
    Adopt(engine.world());
    Sync();
    for (auto& record : impl_->bodies)
    {
        Rigidbody2D& rigidbody = *record->rigidbody;
        record->moving = rigidbody.HasPendingMove() && stepSeconds > 0.0f;
        if (!record->moving) continue;
        // Sweeps the body to the target within the step, then pins it there exactly.
        b2Body& body = *record->body;
        // The speed that covers the gap in one step: 1 unit in 0.02 seconds needs 50 units per
        // second.
        if (rigidbody.pendingPosition_)
            body.SetLinearVelocity(ToB2((*rigidbody.pendingPosition_ - FromB2(body.GetPosition())) / stepSeconds));
        if (rigidbody.pendingRotation_)
            body.SetAngularVelocity((glm::radians(*rigidbody.pendingRotation_) - body.GetAngle()) / stepSeconds);
    }
    impl_->world.Step(stepSeconds, kVelocityIterations, kPositionIterations);
    for (auto& record : impl_->bodies)
        impl_->WriteBack(*record);
    // Colliders on children of moved bodies follow their new transforms before overlaps are taken.
    for (auto& collider : impl_->colliders)
        impl_->SyncCollider(*collider);
    impl_->contacts.Update(impl_->FindTriggerOverlaps());
}

// Carries the step's result back to the rigidbody and its transform, then stores both poses so
// that the next SyncBody does not take this change for an outside move.
void Physics::Impl::WriteBack(BodyRecord& record)
{
    Rigidbody2D& rigidbody = *record.rigidbody;
    b2Body& body = *record.body;
    if (record.moving)
    {
        // A part of the move that was not requested keeps what the simulation gave: with only a
        // position pending, the angle comes from the body.
        const b2Vec2 position = rigidbody.pendingPosition_ ? ToB2(*rigidbody.pendingPosition_) : body.GetPosition();
        const float angle = rigidbody.pendingRotation_ ? glm::radians(*rigidbody.pendingRotation_) : body.GetAngle();
        body.SetTransform(position, angle);
        // Drops the sweep's speed in favour of the stored velocity. Saving it to the rigidbody, as
        // the other branch does, would let the body fly on after the move.
        body.SetLinearVelocity(ToB2(rigidbody.velocity()));
        body.SetAngularVelocity(glm::radians(rigidbody.angularVelocity()));
    }
    else if (body.GetType() != b2_staticBody)
    {
        rigidbody.SetVelocity(FromB2(body.GetLinearVelocity()));
        rigidbody.SetAngularVelocity(glm::degrees(body.GetAngularVelocity()));
    }
    rigidbody.pendingPosition_.reset();
    rigidbody.pendingRotation_.reset();
    record.moving = false;

    Transform& transform = rigidbody.transform();
    // The transform is written only if the body really moved, so resting objects keep their exact
    // values. World z is kept, as Box2D knows no depth.
    if (body.GetPosition() != record.bodyPosition)
    {
        const float depth = transform.Position().z;
        transform.SetPosition({body.GetPosition().x, body.GetPosition().y, depth});
        record.transformPosition = Xy(transform.Position());
    }
    if (body.GetAngle() != record.bodyAngle)
    {
        const Vec3 angles = transform.EulerAngles();
        transform.SetEulerAngles({angles.x, angles.y, glm::degrees(body.GetAngle())});
        // Read back rather than copied, since the transform may return an equal angle in another
        // form, which SyncBody would see as a move.
        record.transformAngle = transform.EulerAngles().z;
    }
    record.bodyPosition = body.GetPosition();
    record.bodyAngle = body.GetAngle();
}

// Starts from each trigger and tests its neighbours, so pairs without a trigger never appear. With
// triggers 3 and 7, the pass for 7 skips 3 and the pass for 3 reports the pair. If 3 is no
// trigger, only 7 finds it, and the pair is still stored as (3, 7).
std::vector<TriggerContacts::Overlap> Physics::Impl::FindTriggerOverlaps()
{
    std::vector<TriggerContacts::Overlap> overlaps;
    for (auto& record : colliders)
    {
        if (!record->fixture || !record->sensor) continue;
        FixtureCollector nearby;
        world.QueryAABB(&nearby, record->fixture->GetAABB(0));
        for (b2Fixture* fixture : nearby.found)
        {
            ColliderRecord* other = RecordOf(fixture);
            // Two triggers find each other twice; the lower key reports the pair.
            if (!other || other == record.get() || (other->sensor && other->key < record->key)) continue;
            // Comparing bodies is not enough: two colliders on one object without a rigidbody each
            // have a static body of their own.
            if (fixture->GetBody() == record->fixture->GetBody() ||
                &other->collider->gameObject() == &record->collider->gameObject())
                continue;
            if (!ShapesOverlap(*record->fixture, *fixture)) continue;
            const bool mineFirst = record->key < other->key;
            const ColliderRecord& first = mineFirst ? *record : *other;
            const ColliderRecord& second = mineFirst ? *other : *record;
            overlaps.push_back({first.key, second.key, first.collider, second.collider});
        }
    }
    // The query's order depends on Box2D's internal tree; sorting by key makes the order of the
    // pairs repeatable.
    std::sort(overlaps.begin(), overlaps.end(), [](const auto& a, const auto& b) {
        return std::tie(a.firstKey, a.secondKey) < std::tie(b.firstKey, b.secondKey);
    });
    return overlaps;
}

// Finds the colliders under a point, nearest the viewer first. The tiny box only collects
// candidates; TestPoint decides.
std::vector<ColliderRecord*> Physics::Impl::RecordsAt(Vec2 point, int layerMask)
{
    FixtureCollector nearby;
    b2AABB box;
    box.lowerBound = ToB2(point) - b2Vec2(b2_epsilon, b2_epsilon);
    box.upperBound = ToB2(point) + b2Vec2(b2_epsilon, b2_epsilon);
    world.QueryAABB(&nearby, box);
    std::vector<ColliderRecord*> hits;
    for (b2Fixture* fixture : nearby.found)
        if (ColliderRecord* r = RecordOf(fixture);
            r && OnLayers(r->collider->gameObject(), layerMask) && fixture->TestPoint(ToB2(point)))
            hits.push_back(r);
    std::sort(hits.begin(), hits.end(), [](const ColliderRecord* a, const ColliderRecord* b) {
        // A collider at z -1 comes before one at z 0; at equal depth, key 2 comes before key 5.
        const float za = a->collider->transform().Position().z;
        const float zb = b->collider->transform().Position().z;
        return za != zb ? za < zb : a->key < b->key;
    });
    return hits;
}

namespace {
// Keeps the closest fixture on the wanted layers. Box2D reports fixtures in no particular order,
// but each accepted hit shortens the ray, so the last one stored is the nearest.
class NearestRayHit final : public b2RayCastCallback
{
  public:
    explicit NearestRayHit(int layerMask) : layerMask_(layerMask) {}
    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override
    {
        ColliderRecord* record = RecordOf(fixture);
        // Returning -1 makes Box2D ignore this fixture and go on with the ray unshortened.
        if (!record || !OnLayers(record->collider->gameObject(), layerMask_)) return -1.0f;
        hit = record;
        hitPoint = FromB2(point);
        hitNormal = FromB2(normal);
        hitFraction = fraction;
        // Clips the ray here, so only nearer fixtures are reported after this one.
        return fraction;
    }
    ColliderRecord* hit = nullptr;
    Vec2 hitPoint{0.0f};
    Vec2 hitNormal{0.0f};
    float hitFraction = 1.0f;

  private:
    int layerMask_;
};
} // namespace

// Must run before PointHits, RayHit or PlaneHit, so that they see objects moved or switched on
// since the last step.
void Physics::PrepareQuery(World& world)
{
    Adopt(world);
    Sync();
}

std::vector<Collider2D*> Physics::PointHits(Vec2 point, int layerMask)
{
    std::vector<Collider2D*> colliders;
    for (ColliderRecord* record : impl_->RecordsAt(point, layerMask))
        colliders.push_back(record->collider);
    return colliders;
}

// Expects a direction of length one and a finite reach, because the ray's end point is computed
// from them. The fraction then scales to a distance: 0.25 of a reach of 8 is 2.
RaycastHit2D Physics::RayHit(Vec2 origin, Vec2 unit, float reach, int layerMask)
{
    NearestRayHit nearest(layerMask);
    impl_->world.RayCast(&nearest, ToB2(origin), ToB2(origin + unit * reach));
    if (!nearest.hit) return {};
    return {nearest.hit->collider, nearest.hitPoint, nearest.hitNormal, nearest.hitFraction * reach};
}

// Box2D has no depth, so each collider is tested where the ray crosses its own z. The direction
// need not have length one, but its z must not be zero, as it is the divisor.
RaycastHit2D Physics::PlaneHit(Vec3 origin, Vec3 direction, float distance, int layerMask)
{
    const float length = glm::length(direction);
    RaycastHit2D best;
    std::uint64_t bestKey = 0;
    for (const auto& record : impl_->colliders)
    {
        if (!record->fixture || !OnLayers(record->collider->gameObject(), layerMask)) continue;
        // From z -10 along (0, 0, 2), a collider at z 0 gives t = 5 and a distance of 10.
        const float t = (record->collider->transform().Position().z - origin.z) / direction.z;
        const float along = t * length;
        // A negative t means that the collider's plane lies behind the origin.
        if (t < 0.0f || along > distance) continue;
        const Vec3 point = origin + direction * t;
        if (!record->fixture->TestPoint(b2Vec2(point.x, point.y))) continue;
        // At equal distance the lower key wins, so the result does not depend on the order of the
        // records.
        if (!best || along < best.distance || (along == best.distance && record->key < bestKey))
        {
            best = {record->collider, Xy(point), Vec2(0.0f), along};
            bestKey = record->key;
        }
    }
    return best;
}

} // namespace engine
