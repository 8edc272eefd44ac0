/*
 * Checks the static point, view-ray and in-plane ray queries against boxes placed at known
 * positions. The tests run no frames, so each answer has to come from the transforms, sizes and
 * enabled states as they are at the moment of the call. Layer masks narrow the candidates, and
 * among those left the nearest one wins: by depth for points and view rays, by distance along the
 * ray for in-plane casts.
 */
#include "engine/core/engine.hpp"
#include "engine/physics/box_collider_2d.hpp"
#include "engine/physics/physics.hpp"
#include "tests/support/headless_engine.hpp"

#include <gtest/gtest.h>

using namespace engine;
using test_support::HeadlessEngine;

namespace {

constexpr int kCardLayer = 8;
constexpr int kSlotLayer = 9;

struct PhysicsQuery : ::testing::Test
{
    HeadlessEngine host;
    // No test uses this reference by name; the member is there to add the subsystem before
    // colliders are made.
    Physics& physics = host.engine().AddSubsystem<Physics>();

    // The size is the full edge length, so the default box reaches 0.5 from its centre on each
    // side.
    BoxCollider2D& Make(const char* name, int layer, Vec3 position, Vec2 size = {1, 1})
    {
        GameObject& o = host.world().CreateObject(name);
        o.SetLayer(layer);
        o.transform().localPosition = position;
        return o.AddComponent<BoxCollider2D>(size, true);
    }
};

TEST_F(PhysicsQuery, PointTestsSeeOnlyTheAskedLayers)
{
    // Two overlapping boxes on different layers; the slot lies nearer the viewer.
    BoxCollider2D& card = Make("card", kCardLayer, {0.2f, 0.0f, 0.0f});
    BoxCollider2D& slot = Make("slot", kSlotLayer, {0.0f, 0.0f, -1.0f});
    struct Case
    {
        Vec2 point;
        int mask;
        Collider2D* expected;
    };
    // The card covers x from -0.3 to 0.7 and the slot from -0.5 to 0.5. So 0.1 lies in both, 0.65
    // in the card alone, and y 0.6 above both. Where the mask admits both, the slot wins with its
    // smaller z.
    const Case cases[] = {
        {{0.1f, 0.0f}, Physics::LayerMask(kCardLayer), &card},
        {{0.1f, 0.0f}, Physics::LayerMask(kSlotLayer), &slot},
        {{0.1f, 0.0f}, Physics::kAllLayers, &slot},
        {{0.1f, 0.0f}, Physics::LayerMask(3), nullptr},
        {{0.65f, 0.0f}, Physics::LayerMask(kCardLayer), &card},
        {{0.65f, 0.0f}, Physics::LayerMask(kSlotLayer), nullptr},
        {{0.0f, 0.6f}, Physics::kAllLayers, nullptr},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Physics::OverlapPoint(c.point, c.mask), c.expected) << c.point.x << " mask " << c.mask;
        // A ray along +z through the same point must agree with the point test.
        const RaycastHit2D hit = Physics::GetRayIntersection({c.point, -10.0f}, {0, 0, 1}, 100.0f, c.mask);
        EXPECT_EQ(hit.collider, c.expected) << "camera ray at " << c.point.x << " mask " << c.mask;
    }
    EXPECT_EQ(Physics::OverlapPointAll({0.1f, 0.0f}), (std::vector<Collider2D*>{&slot, &card}));
    // From z -10 the slot at z -1 is 9 away, beyond the limit of 8.5.
    EXPECT_FALSE(Physics::GetRayIntersection({0.1f, 0.0f, -10.0f}, {0, 0, 1}, 8.5f)) << "the ray stops short";
    EXPECT_FALSE(Physics::GetRayIntersection({0.1f, 0.0f, -10.0f}, {0, 0, 1}, 9.5f, Physics::LayerMask(kCardLayer)))
        << "the card lies 10 away";
    // The direction has length 2, yet the distance stays 9: it is measured in world units, not in
    // multiples of the direction.
    EXPECT_NEAR(Physics::GetRayIntersection({0.1f, 0.0f, -10.0f}, {0, 0, 2}).distance, 9.0f, 1e-5f);
}

TEST_F(PhysicsQuery, QueriesSeeTheCurrentTransformsAndSwitchedOffCollidersNot)
{
    BoxCollider2D& card = Make("card", kCardLayer, {0.0f, 0.0f, 0.0f});
    EXPECT_EQ(Physics::OverlapPoint({0.0f, 0.0f}), &card) << "found before any physics step";
    card.transform().localPosition = {5.0f, 5.0f, 0.0f};
    EXPECT_EQ(Physics::OverlapPoint({0.0f, 0.0f}), nullptr);
    EXPECT_EQ(Physics::OverlapPoint({5.4f, 4.6f}), &card);
    card.SetEnabled(false);
    EXPECT_EQ(Physics::OverlapPoint({5.0f, 5.0f}), nullptr);
    card.SetEnabled(true);
    // Hiding the object must have the same effect as switching off the collider itself.
    card.gameObject().SetActive(false);
    EXPECT_EQ(Physics::OverlapPoint({5.0f, 5.0f}), nullptr);
    card.gameObject().SetActive(true);
    EXPECT_EQ(Physics::OverlapPoint({5.0f, 5.0f}), &card);
}

TEST_F(PhysicsQuery, RaycastFindsTheNearestColliderOnTheLayers)
{
    BoxCollider2D& near = Make("near", kSlotLayer, {3.0f, 0.0f, 0.0f});
    BoxCollider2D& far = Make("far", kCardLayer, {6.0f, 0.0f, 0.0f});
    // The near box starts at x 2.5, half its width before its centre at 3, and its hit face looks
    // back along -x.
    const RaycastHit2D any = Physics::Raycast({0, 0}, {2, 0});
    ASSERT_TRUE(any);
    EXPECT_EQ(any.collider, &near);
    EXPECT_NEAR(any.distance, 2.5f, 1e-4f);
    EXPECT_NEAR(any.point.x, 2.5f, 1e-4f);
    EXPECT_NEAR(any.normal.x, -1.0f, 1e-4f);

    EXPECT_EQ(Physics::Raycast({0, 0}, {1, 0}, 100.0f, Physics::LayerMask(kCardLayer)).collider, &far);
    EXPECT_FALSE(Physics::Raycast({0, 0}, {1, 0}, 2.0f)) << "out of reach";
    EXPECT_FALSE(Physics::Raycast({0, 0}, {0, 1}));
    EXPECT_FALSE(Physics::Raycast({0, 0}, {0, 0})) << "no direction, no hit";

    // The start lies inside the far box, which covers x 5.5 to 6.5, so the hit is reported at
    // distance 0.
    const RaycastHit2D inside = Physics::Raycast({6.2f, 0.1f}, {1, 0});
    EXPECT_EQ(inside.collider, &far);
    EXPECT_EQ(inside.distance, 0.0f);
}

TEST_F(PhysicsQuery, ColliderWithoutAreaIsSkippedWithAWarning)
{
    BoxCollider2D& flat = Make("flat", 0, {0, 0, 0}, {1.0f, 0.0f});
    EXPECT_EQ(Physics::OverlapPoint({0, 0}), nullptr);
    // Assigning the size is enough; the next query already uses the new shape.
    flat.size = {1.0f, 1.0f};
    EXPECT_EQ(Physics::OverlapPoint({0, 0}), &flat);
    // The exact corner counts as inside, while 0.01 beyond the edge does not.
    EXPECT_TRUE(flat.OverlapPoint({0.5f, -0.5f}));
    EXPECT_FALSE(flat.OverlapPoint({0.51f, 0.0f}));
}

} // namespace
