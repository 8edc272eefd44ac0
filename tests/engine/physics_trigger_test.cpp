/*
 * Checks which trigger contacts are reported, to whom and when. Each object made by the fixture
 * carries a box and a log component that records its enter and exit callbacks as strings, so a
 * test moves, switches or destroys objects, runs frames and compares the lists. Entries come from
 * physics steps, when overlaps are found. Exits come from a step as well, or at once when an
 * overlapping area is switched off. The order within a list matters, because whole lists are
 * compared.
 */
#include "engine/core/engine.hpp"
#include "engine/physics/box_collider_2d.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody_2d.hpp"
#include "tests/support/headless_engine.hpp"

#include <functional>
#include <gtest/gtest.h>

using namespace engine;
using test_support::HeadlessEngine;

namespace {

/// Writes down every contact its object receives, as "enter:<other tag>" / "exit:<other tag>".
class ContactLog : public Component
{
  public:
    std::vector<std::string> events;
    // Optional hook that runs inside the physics callback, after the entry is recorded, so the
    // event stays in the list whatever the hook does to the other object.
    std::function<void(Collider2D&)> onEnter;

  protected:
    void OnTriggerEnter2D(Collider2D& other) override
    {
        events.push_back("enter:" + other.gameObject().tag());
        if (onEnter) onEnter(other);
    }
    void OnTriggerExit2D(Collider2D& other) override { events.push_back("exit:" + other.gameObject().tag()); }
};

using Events = std::vector<std::string>;

struct PhysicsTrigger : ::testing::Test
{
    HeadlessEngine host;
    Physics& physics = host.engine().AddSubsystem<Physics>();

    // The tag is what the other side writes into its log, so it has to be set before any step can
    // report a contact.
    GameObject& Make(const char* name, const char* tag, Vec3 position, bool trigger = true, Vec2 size = {1, 1})
    {
        GameObject& o = host.world().CreateObject(name);
        o.SetTag(tag);
        o.transform().localPosition = position;
        o.AddComponent<BoxCollider2D>(size, trigger);
        o.AddComponent<ContactLog>();
        return o;
    }
    // Dereferences the lookup unchecked, so it may only be given objects that carry a ContactLog,
    // as those from Make do.
    static ContactLog& LogOf(GameObject& o) { return *o.GetComponent<ContactLog>(); }
};

TEST_F(PhysicsTrigger, EntryAndExitReachEveryComponentOnBothSidesOnce)
{
    GameObject& card = Make("card", "Card", {5, 0, 0});
    GameObject& slot = Make("slot", "BattlefieldSlot", {0, 0, 0});
    ContactLog& second = card.AddComponent<ContactLog>();
    host.StepFrames(2);
    EXPECT_TRUE(LogOf(card).events.empty());

    // The centres are 0.6 and 0.3 apart, both less than the 1.0 at which two unit boxes just
    // touch, so they overlap.
    card.transform().localPosition = {0.6f, 0.3f, 0.0f};
    host.StepFrames(1);
    EXPECT_EQ(LogOf(card).events, Events{"enter:BattlefieldSlot"});
    EXPECT_EQ(second.events, Events{"enter:BattlefieldSlot"});
    EXPECT_EQ(LogOf(slot).events, Events{"enter:Card"});

    card.transform().localPosition = {0.3f, -0.2f, 0.0f}; // still inside: nothing new
    host.StepFrames(10);
    EXPECT_EQ(LogOf(card).events.size(), 1u);
    // The count is of pairs, not of sides or listening components: three logs heard this one
    // overlap.
    EXPECT_EQ(physics.TriggerOverlapCount(), 1u);

    card.transform().localPosition = {1.2f, 0.0f, 0.0f}; // 1.2 apart: edges 0.2 apart
    host.StepFrames(1);
    EXPECT_EQ(LogOf(card).events, (Events{"enter:BattlefieldSlot", "exit:BattlefieldSlot"}));
    EXPECT_EQ(LogOf(slot).events, (Events{"enter:Card", "exit:Card"}));
    EXPECT_EQ(physics.TriggerOverlapCount(), 0u);
}

TEST_F(PhysicsTrigger, SwitchingAnOverlappingAreaOffReportsTheExitAtOnce)
{
    GameObject& card = Make("card", "Card", {0.2f, 0, 0});
    GameObject& slot = Make("slot", "BattlefieldSlot", {0, 0, 0});
    host.StepFrames(1);
    ASSERT_EQ(LogOf(card).events, Events{"enter:BattlefieldSlot"});

    slot.GetComponent<BoxCollider2D>()->SetEnabled(false);
    EXPECT_EQ(LogOf(card).events, (Events{"enter:BattlefieldSlot", "exit:BattlefieldSlot"})) << "before any step";
    EXPECT_EQ(LogOf(slot).events, (Events{"enter:Card", "exit:Card"}));
    host.StepFrames(5);
    EXPECT_EQ(LogOf(card).events.size(), 2u) << "a switched-off area reports nothing";

    // Switching off made physics forget the pair, so switching on again counts as a fresh entry,
    // found by the next step.
    slot.GetComponent<BoxCollider2D>()->SetEnabled(true);
    host.StepFrames(1);
    EXPECT_EQ(LogOf(card).events.back(), "enter:BattlefieldSlot");

    slot.SetActive(false); // hiding the object switches its area off too
    EXPECT_EQ(LogOf(card).events.back(), "exit:BattlefieldSlot");
    EXPECT_EQ(LogOf(slot).events.back(), "exit:Card") << "the hidden side hears of it as well";
    EXPECT_EQ(physics.TriggerOverlapCount(), 0u);
}

TEST_F(PhysicsTrigger, OnlyPairsWithATriggerReport)
{
    // A covers x from -0.5 to 0.5, B from 0 to 1 and C from -1.1 to -0.1. A and B overlap but are
    // both solid, so C against A is the only pair to report.
    GameObject& a = Make("a", "A", {0, 0, 0}, false);
    GameObject& b = Make("b", "B", {0.5f, 0, 0}, false);
    GameObject& c = Make("c", "C", {-0.6f, 0, 0}, true);
    host.StepFrames(2);
    // One trigger in the pair is enough for both sides to hear of it, the solid one included.
    EXPECT_EQ(LogOf(a).events, Events{"enter:C"});
    EXPECT_EQ(LogOf(b).events, Events{}) << "two solid boxes do not report";
    EXPECT_EQ(LogOf(c).events, Events{"enter:A"}) << "0.1 short of B";
    c.transform().localPosition.x = -0.5f; // now its edge meets B's: touching counts
    host.StepFrames(1);
    EXPECT_EQ(LogOf(c).events, (Events{"enter:A", "enter:B"}));
}

TEST_F(PhysicsTrigger, AreasFollowRotationScaleAndOffset)
{
    // Lying flat, the bar reaches only y 0.1, while the box above starts at y 1. Turned by 90
    // degrees, its length of 4 reaches up to y 2.
    GameObject& bar = Make("bar", "Bar", {0, 0, 0}, true, {4.0f, 0.2f});
    GameObject& above = Make("above", "Above", {0, 1.5f, 0});
    host.StepFrames(1);
    EXPECT_TRUE(LogOf(above).events.empty());
    bar.transform().localEulerAngles.z = 90.0f; // the bar now stands up into the box above
    host.StepFrames(1);
    EXPECT_EQ(LogOf(above).events, Events{"enter:Bar"});

    GameObject& parent = host.world().CreateObject("parent");
    parent.transform().localScale = Vec3(0.1f);
    GameObject& far = Make("far", "Far", {30, 0, 0});
    far.SetParent(&parent);                                     // local x 30 at scale 0.1: world x 3, box 0.1 wide
    far.GetComponent<BoxCollider2D>()->offset = {-10.0f, 0.0f}; // scaled: world x 2
    // The far box ends up covering x 1.95 to 2.05 and the probe starts at 2.025, so they overlap
    // by 0.025. An offset left unscaled would put the far box near x -7, out of reach.
    GameObject& probe = Make("probe", "Probe", {2.5f, 0, 0}, true, {0.95f, 0.95f});
    host.StepFrames(1);
    EXPECT_EQ(LogOf(probe).events, Events{"enter:Far"});
}

TEST_F(PhysicsTrigger, DestroyedObjectLeavesItsContactsSafely)
{
    GameObject& card = Make("card", "Card", {0, 0, 0});
    GameObject& slot = Make("slot", "BattlefieldSlot", {0.3f, 0, 0});
    host.StepFrames(1);
    ASSERT_EQ(LogOf(slot).events, Events{"enter:Card"});
    host.world().Destroy(card);
    host.StepFrames(1); // freed at the end of this frame; the slot reads its tag before that
    EXPECT_EQ(LogOf(slot).events, (Events{"enter:Card", "exit:Card"}));
    host.StepFrames(5);
    EXPECT_EQ(LogOf(slot).events.size(), 2u);
    // Only the slot's collider is left once the card has been freed.
    EXPECT_EQ(physics.ColliderCount(), 1u);
}

TEST_F(PhysicsTrigger, HandlersMayDestroyOrSwitchOffTheOtherSide)
{
    GameObject& bomb = Make("bomb", "Bomb", {0, 0, 0});
    Make("target", "Target", {0.2f, 0, 0});
    GameObject& shy = Make("shy", "Shy", {-0.2f, 0, 0});
    // The two calls differ in timing: Destroy leaves the object in place until the end of the
    // frame, while SetEnabled(false) reports the exit before it returns. That is why the exit from
    // Shy comes before the exit from Target in the expected list.
    LogOf(bomb).onEnter = [&](Collider2D& other) {
        if (other.gameObject().CompareTag("Target")) host.world().Destroy(other.gameObject());
        if (other.gameObject().CompareTag("Shy")) other.SetEnabled(false);
    };
    host.StepFrames(3);
    // The bomb's pairs are reported in the order the colliders were made: target first, then shy.
    EXPECT_EQ(LogOf(bomb).events, (Events{"enter:Target", "enter:Shy", "exit:Shy", "exit:Target"}));
    EXPECT_EQ(LogOf(shy).events, Events{}) << "switched off before its own entry: neither entry nor exit";
    // The target has been freed and the shy collider is switched off, which takes it out of the
    // count although its object still exists.
    EXPECT_EQ(physics.ColliderCount(), 1u);
    // Runs further steps after the removals, so a leftover reference to the freed collider would
    // have a chance to show.
    host.StepFrames(3);
}

TEST_F(PhysicsTrigger, KinematicBodyMovedIntoAStaticAreaIsSeen)
{
    GameObject& card = Make("card", "Card", {-3, 0, 0});
    // The body keeps its default kinematic type and the slot has no body at all, so the contact
    // must be found without either being dynamic.
    auto& body = card.AddComponent<Rigidbody2D>();
    GameObject& slot = Make("slot", "BattlefieldSlot", {0, 0, 0});
    host.StepFrames(1);
    body.MovePosition({0.0f, 0.0f});
    host.StepFrames(1);
    EXPECT_EQ(LogOf(slot).events, Events{"enter:Card"});
    EXPECT_EQ(LogOf(card).events, Events{"enter:BattlefieldSlot"});

    // A child's area moves with the body in the same step; areas of one body never touch.
    GameObject& corner = Make("corner", "Corner", {0.0f, 3.0f, 0.0f}, true, {0.2f, 0.2f});
    corner.SetParent(&card);
    // At y 0.2 this box overlaps both the card and the slot, yet only the slot may be reported,
    // because the card belongs to the same body.
    GameObject& inner = Make("inner", "Inner", {0.0f, 0.2f, 0.0f});
    inner.SetParent(&card);
    host.StepFrames(1);
    EXPECT_TRUE(LogOf(corner).events.empty());
    EXPECT_EQ(LogOf(inner).events, Events{"enter:BattlefieldSlot"});
    EXPECT_EQ(LogOf(card).events, Events{"enter:BattlefieldSlot"}) << "nothing from its own inner area";
    body.MovePosition({0.0f, -3.0f});
    host.StepFrames(1);
    EXPECT_EQ(LogOf(corner).events, Events{"enter:BattlefieldSlot"});
}

TEST(PhysicsAdoption, CollidersMadeBeforeThePhysicsSubsystemTakePart)
{
    HeadlessEngine host;
    GameObject& a = host.world().CreateObject("a");
    a.AddComponent<BoxCollider2D>(Vec2(1.0f), true);
    ContactLog& log = a.AddComponent<ContactLog>();
    GameObject& b = host.world().CreateObject("b");
    b.SetTag("B");
    b.AddComponent<BoxCollider2D>();
    // Added after both colliders on purpose: the subsystem has to pick up those that already
    // exist. The boxes share the origin, so the first step finds them overlapping.
    Physics& physics = host.engine().AddSubsystem<Physics>();
    host.StepFrames(1);
    EXPECT_EQ(physics.ColliderCount(), 2u);
    EXPECT_EQ(log.events, Events{"enter:B"});
}

} // namespace
