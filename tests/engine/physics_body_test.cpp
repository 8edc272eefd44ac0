/*
 * Checks how a rigid body and the transform of its object drive each other across physics steps. A
 * move requested on the body waits for the next step and then lands in the transform, while a
 * transform set directly takes the body with it. Each test changes one side, runs frames through
 * the headless host and reads the result from the transform, the body or a point query. One frame
 * runs one fixed update here, so frame counts stand for step counts.
 */
#include "engine/core/engine.hpp"
#include "engine/physics/box_collider_2d.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody_2d.hpp"
#include "tests/support/headless_engine.hpp"

#include <gtest/gtest.h>

using namespace engine;
using test_support::HeadlessEngine;

namespace {

/// Asks its body to move in every physics step, as a dragged card does.
class Follower : public Component
{
  public:
    Vec2 target{0.0f};
    // Positions read before the new move is requested, so each entry shows where the previous step
    // left the body.
    std::vector<Vec2> seenInFixedUpdate;

  protected:
    void FixedUpdate() override
    {
        auto& body = *gameObject().GetComponent<Rigidbody2D>();
        seenInFixedUpdate.push_back(body.position());
        body.MovePosition(target);
    }
};

// Members are built in declaration order: the host must exist before the subsystem, and the object
// before its body.
struct PhysicsBody : ::testing::Test
{
    HeadlessEngine host;
    Physics& physics = host.engine().AddSubsystem<Physics>();
    GameObject& object = host.world().CreateObject("card");
    Rigidbody2D& body = object.AddComponent<Rigidbody2D>();
};

TEST_F(PhysicsBody, MovePositionTakesEffectInTheNextPhysicsStep)
{
    object.transform().localPosition = {1.0f, 2.0f, 3.0f};
    object.AddComponent<BoxCollider2D>();
    EXPECT_EQ(body.bodyType(), RigidbodyType2D::Kinematic);
    host.StepFrames(1);
    body.MovePosition({-4.0f, 0.5f});
    EXPECT_EQ(object.transform().localPosition, Vec3(1.0f, 2.0f, 3.0f)) << "nothing moves before the step";
    host.StepFrames(1);
    EXPECT_EQ(object.transform().localPosition, Vec3(-4.0f, 0.5f, 3.0f)) << "exactly there, depth kept";
    EXPECT_EQ(body.velocity(), Vec2(0.0f)) << "the move leaves no speed behind";
    host.StepFrames(5);
    EXPECT_EQ(object.transform().localPosition, Vec3(-4.0f, 0.5f, 3.0f));
    EXPECT_EQ(Physics::OverlapPoint({-4.0f, 0.5f}), object.GetComponent<BoxCollider2D>());
}

TEST_F(PhysicsBody, MovesFromFixedUpdateApplyInTheSameStep)
{
    Follower& follower = object.AddComponent<Follower>();
    follower.target = {2.0f, 0.0f};
    host.StepFrames(1);
    EXPECT_EQ(object.transform().localPosition, Vec3(2.0f, 0.0f, 0.0f));
    follower.target = {3.0f, 1.0f};
    host.StepFrames(1);
    // The first update reads (0, 0) and asks for (2, 0), which the same step applies; the second
    // therefore reads (2, 0) before asking for (3, 1).
    EXPECT_EQ(follower.seenInFixedUpdate, (std::vector<Vec2>{{0.0f, 0.0f}, {2.0f, 0.0f}}));
    EXPECT_EQ(object.transform().localPosition, Vec3(3.0f, 1.0f, 0.0f));
}

TEST_F(PhysicsBody, MoveRotationTurnsAboutZ)
{
    host.StepFrames(1);
    body.MoveRotation(30.0f);
    host.StepFrames(1);
    EXPECT_NEAR(object.transform().localEulerAngles.z, 30.0f, 1e-4f);
    EXPECT_NEAR(body.rotation(), 30.0f, 1e-4f);
}

TEST_F(PhysicsBody, MovingTheTransformTeleportsTheBody)
{
    object.AddComponent<BoxCollider2D>();
    host.StepFrames(1);
    object.transform().localPosition = {7.0f, 7.0f, 0.0f};
    // The second frame would show a body that still held its old position and wrote it back over
    // the transform.
    host.StepFrames(2);
    EXPECT_EQ(object.transform().localPosition, Vec3(7.0f, 7.0f, 0.0f));
    EXPECT_EQ(Physics::OverlapPoint({7.0f, 7.0f}), object.GetComponent<BoxCollider2D>());
}

TEST_F(PhysicsBody, DynamicBodiesFallAndKinematicOnesHold)
{
    body.SetBodyType(RigidbodyType2D::Dynamic);
    object.AddComponent<BoxCollider2D>();
    host.StepFrames(60);
    const float y = object.transform().localPosition.y;
    // Half of 9.81 is 4.905; the tolerance leaves room for the error of integrating in 60 separate
    // steps.
    EXPECT_NEAR(y, -0.5f * 9.81f, 0.2f) << "about g t^2 / 2 after one second";
    EXPECT_LT(body.velocity().y, -9.0f);

    body.SetBodyType(RigidbodyType2D::Kinematic);
    // The fall left a speed of more than 9 downwards, which is cleared so that the hold is tested
    // from rest.
    body.SetVelocity({0.0f, 0.0f});
    host.StepFrames(30);
    EXPECT_NEAR(object.transform().localPosition.y, y, 1e-4f);
}

TEST_F(PhysicsBody, RemovingTheBodyLeavesItsCollidersStaticAndWorking)
{
    auto& collider = object.AddComponent<BoxCollider2D>();
    host.StepFrames(1);
    body.SetEnabled(false);
    // Switching the body off detaches the collider at once, with no step in between.
    EXPECT_EQ(collider.attachedRigidbody(), nullptr);
    EXPECT_EQ(Physics::OverlapPoint({0.0f, 0.0f}), &collider);
    // The fixture's body reference must not be used after this, since the following frames free
    // the component.
    host.world().Destroy(body);
    host.StepFrames(2);
    EXPECT_EQ(Physics::OverlapPoint({0.0f, 0.0f}), &collider);
}

} // namespace
