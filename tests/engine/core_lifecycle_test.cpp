/*
 * Checks the order in which components receive their lifecycle calls, and what remains of objects
 * once they are destroyed. Recorder components write labelled entries into a log owned by the
 * fixture, reached through a file-wide pointer; tests change the world, step frames, and compare
 * what has been written since they last took the log. Calls that follow at once from a change are
 * taken before stepping, and those that belong to a frame after it. Other tests cover handles,
 * look-ups and templates.
 */
#include "engine/core/engine.hpp"
#include "tests/support/headless_engine.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;
using test_support::HeadlessEngine;

namespace {

// Set only while a test is running. It is null again before the fixture's engine is destroyed, so
// recorders that go down with the engine write nothing.
std::vector<std::string>* journal = nullptr;

/// Writes every moment it receives into the journal, prefixed by its label.
class Recorder : public Component
{
  public:
    explicit Recorder(std::string label) : label_(std::move(label)) {}
    // Runs after the awake entry has been written, so a hook that destroys its own object still
    // leaves that entry in the journal.
    std::function<void(Recorder&)> onAwake;

  protected:
    void Awake() override
    {
        Note("awake");
        if (onAwake) onAwake(*this);
    }
    void OnEnable() override { Note("enable"); }
    void Start() override { Note("start"); }
    void Update() override { Note("update"); }
    void FixedUpdate() override { Note("fixed"); }
    void OnDisable() override { Note("disable"); }
    void OnDestroy() override { Note("destroy"); }

  private:
    void Note(const char* moment)
    {
        if (journal) journal->push_back(label_ + ":" + moment);
    }
    std::string label_;
};

class LifecycleTest : public ::testing::Test
{
  protected:
    void SetUp() override { journal = &log; }
    void TearDown() override { journal = nullptr; }
    // Hands over the entries and leaves the log empty, so each expectation covers only what
    // happened since the previous call. The journal pointer stays valid because the vector itself
    // is kept.
    std::vector<std::string> Take() { return std::exchange(log, {}); }

    std::vector<std::string> log;
    HeadlessEngine host;
};

TEST_F(LifecycleTest, MomentsRunInOrderWithParentsBeforeChildren)
{
    host.engine().scenes().Register("scene", [](World& world) {
        GameObject& parent = world.CreateObject("parent");
        parent.AddComponent<Recorder>("p");
        GameObject& child = world.CreateObject("child", &parent);
        child.AddComponent<Recorder>("c");
    });
    host.engine().scenes().LoadNow(0);
    EXPECT_EQ(Take(), (std::vector<std::string>{"p:awake", "p:enable", "c:awake", "c:enable"}));

    host.StepFrames(1);
    // Each phase goes through both objects before the next phase begins; the parent does not
    // finish its frame before the child starts.
    EXPECT_EQ(Take(), (std::vector<std::string>{"p:start", "c:start", "p:fixed", "c:fixed", "p:update", "c:update"}))
        << "Start comes before the first physics step and the first Update";

    host.world().Find("parent")->SetActive(false);
    EXPECT_EQ(Take(), (std::vector<std::string>{"p:disable", "c:disable"}));
    host.StepFrames(1);
    EXPECT_TRUE(Take().empty()) << "inactive objects get no frame calls";

    EXPECT_EQ(host.world().Find("child"), nullptr) << "Find skips inactive objects";
    // Find would return null for the parent now that it is inactive, so it is reached through the
    // list of roots.
    GameObject* parent = host.world().Roots().front();
    parent->SetActive(true);
    EXPECT_EQ(Take(), (std::vector<std::string>{"p:enable", "c:enable"})) << "enabling again repeats OnEnable only";

    host.world().Destroy(*parent);
    EXPECT_TRUE(Take().empty()) << "destruction waits for the end of the frame";
    host.StepFrames(1);
    const auto frame = Take();
    // The frame still makes its ordinary calls before the destruction, so only the last four
    // entries are compared. Each object is disabled and destroyed before its child's turn.
    const std::vector<std::string> tail(frame.end() - 4, frame.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"p:disable", "p:destroy", "c:disable", "c:destroy"}));
}

// Adding to an inactive object calls nothing, not even Awake. Both awake and enable are held back
// until the object is first switched on.
TEST_F(LifecycleTest, ComponentOnInactiveObjectWakesWhenFirstShown)
{
    GameObject& panel = host.world().CreateObject("panel");
    panel.SetActive(false);
    panel.AddComponent<Recorder>("panel");
    EXPECT_TRUE(Take().empty());
    panel.SetActive(true);
    EXPECT_EQ(Take(), (std::vector<std::string>{"panel:awake", "panel:enable"}));
}

TEST_F(LifecycleTest, DisabledComponentWakesButIsNotEnabledOrUpdated)
{
    GameObject& object = host.world().CreateObject("o");
    {
        // The scope holds back waking until it closes, so the component is already disabled when
        // its turn comes and OnEnable is not called.
        World::SetupScope setup(host.world());
        object.AddComponent<Recorder>("r").SetEnabled(false);
    }
    host.StepFrames(2);
    EXPECT_EQ(Take(), (std::vector<std::string>{"r:awake"}));
    object.GetComponent<Recorder>()->SetEnabled(true);
    host.StepFrames(1);
    // Start was not used up by the two frames spent disabled; it comes in the first frame after
    // enabling.
    EXPECT_EQ(Take(), (std::vector<std::string>{"r:enable", "r:start", "r:fixed", "r:update"}));
}

TEST_F(LifecycleTest, ObjectDestroyedDuringItsOwnSetUpDoesNothingElse)
{
    host.engine().scenes().Register("scene", [](World& world) {
        GameObject& first = world.CreateObject("singleton");
        first.AddComponent<Recorder>("first");
        GameObject& copy = world.CreateObject("singleton copy");
        auto& r = copy.AddComponent<Recorder>("copy");
        // Destroys the object during the wake-up pass, before the sibling added below has had its
        // turn.
        r.onAwake = [](Recorder& self) { self.world().Destroy(self.gameObject()); };
        copy.AddComponent<Recorder>("copy-sibling");
    });
    host.engine().scenes().LoadNow(0);
    host.StepFrames(1);
    const auto events = Take();
    for (const auto& e : events)
    {
        // Matches labels beginning with "copy", which takes in "copy-sibling" too. The sibling's
        // entries are not among the two allowed, so it must receive no call at all.
        if (e.rfind("copy", 0) == 0)
        {
            EXPECT_TRUE(e == "copy:awake" || e == "copy:destroy") << "unexpected moment " << e;
        }
    }
    EXPECT_NE(std::find(events.begin(), events.end(), "copy:destroy"), events.end());
    EXPECT_EQ(host.world().Find("singleton copy"), nullptr);
}

TEST_F(LifecycleTest, HandlesReadEmptyOnceTheTargetIsDestroyed)
{
    GameObject& card = host.world().CreateObject("card");
    auto& recorder = card.AddComponent<Recorder>("card");
    Handle<GameObject> object = card;
    Handle<Recorder> component = recorder;
    // A handle to the derived type converts to one for the base, and must read empty along with
    // the others.
    Handle<Component> base = component;

    host.world().Destroy(card);
    EXPECT_TRUE(object) << "still there until the end of the frame";
    EXPECT_TRUE(card.IsBeingDestroyed());
    host.StepFrames(1);
    EXPECT_FALSE(object);
    EXPECT_FALSE(component);
    EXPECT_FALSE(base);

    // A new object reusing the freed slot must not revive old handles.
    GameObject& next = host.world().CreateObject("next");
    EXPECT_FALSE(object);
    EXPECT_EQ(Handle<GameObject>(next).Get(), &next);
}

TEST_F(LifecycleTest, DestroyingOneComponentKeepsItsObject)
{
    GameObject& object = host.world().CreateObject("o");
    auto& a = object.AddComponent<Recorder>("a");
    object.AddComponent<Recorder>("b");
    Handle<Recorder> handle = a;
    // Removes one component only. The object and its other recorder carry on, and that one gets
    // its single update in the same frame.
    host.world().Destroy(a);
    host.StepFrames(1);
    EXPECT_FALSE(handle);
    ASSERT_EQ(object.Components().size(), 1u);
    const auto events = Take();
    EXPECT_NE(std::find(events.begin(), events.end(), "a:destroy"), events.end());
    EXPECT_EQ(std::count(events.begin(), events.end(), "b:update"), 1);
}

/// Adds components to its own object from its exit moments, as a clean-up helper might.
class LateAdder : public Component
{
  public:
    bool inDisable = false;
    bool inDestroy = false;

  protected:
    void OnDisable() override
    {
        if (inDisable) AddSome();
    }
    void OnDestroy() override
    {
        if (inDestroy) AddSome();
    }

  private:
    void AddSome()
    {
        // Eight additions make the object's component list grow while that object is being taken
        // apart, which would upset a walk over the list that relied on its old size or storage.
        for (int i = 0; i < 8; ++i)
            gameObject().AddComponent<Recorder>("late");
    }
};

TEST_F(LifecycleTest, ComponentsAddedWhileTheObjectIsDestroyedAreSafe)
{
    // The same check for both exit moments, since components may be added at either stage of the
    // destruction.
    for (const bool fromDisable : {true, false})
    {
        SCOPED_TRACE(fromDisable ? "from OnDisable" : "from OnDestroy");
        GameObject& object = host.world().CreateObject("o");
        auto& adder = object.AddComponent<LateAdder>();
        adder.inDisable = fromDisable;
        adder.inDestroy = !fromDisable;
        object.AddComponent<Recorder>("after");
        // Throws away the entries from waking, so the search below sees only the destruction.
        Take();
        host.world().Destroy(object);
        host.StepFrames(2);
        const auto events = Take();
        // The recorder added behind the adder must still get its own turn although the list grew
        // before it.
        EXPECT_NE(std::find(events.begin(), events.end(), "after:destroy"), events.end());
        EXPECT_EQ(std::count(events.begin(), events.end(), "late:awake"), 0) << "a dying object wakes nothing new";
        EXPECT_EQ(host.world().ObjectCount(), 0u);
    }
}

TEST_F(LifecycleTest, SetUpWakesAndStartsParentsFirstWhateverTheOrderAdded)
{
    host.engine().scenes().Register("scene", [](World& world) {
        GameObject& home = world.CreateObject("home");
        GameObject& menu = world.CreateObject("menu", &home);
        GameObject& button = world.CreateObject("button", &menu);
        GameObject& faction = world.CreateObject("faction", &home);
        // Components are added child first, so waking in order of addition would give a different
        // result from the one expected.
        button.AddComponent<Recorder>("button");
        faction.AddComponent<Recorder>("faction");
        menu.AddComponent<Recorder>("menu");
        home.AddComponent<Recorder>("home");
        home.AddComponent<Recorder>("home2");
        GameObject& late = world.CreateObject("late root");
        late.AddComponent<Recorder>("late");
        // A child moved under an earlier root takes its place there.
        GameObject& moved = world.CreateObject("moved");
        moved.AddComponent<Recorder>("moved");
        moved.SetParent(&menu);
    });
    host.engine().scenes().LoadNow(0);
    // Depth first through the tree: an object's own components in the order added, then its
    // children. "moved" follows "button" because it became the menu's last child, and so comes
    // before "faction" although created after it.
    const std::vector<std::string> order{"home", "home2", "menu", "button", "moved", "faction", "late"};
    std::vector<std::string> awake;
    for (const auto& label : order)
    {
        // Awake and OnEnable come as a pair for each component, not as one pass of each over the
        // whole scene.
        awake.push_back(label + ":awake");
        awake.push_back(label + ":enable");
    }
    EXPECT_EQ(Take(), awake);
    host.StepFrames(1);
    std::vector<std::string> starts;
    for (const auto& e : Take())
        if (e.ends_with(":start")) starts.push_back(e.substr(0, e.size() - 6));
    EXPECT_EQ(starts, order);
}

TEST_F(LifecycleTest, LookUpsAmongParentsChildrenAndTheWorld)
{
    GameObject& root = host.world().CreateObject("root");
    auto& controller = root.AddComponent<Recorder>("controller");
    GameObject& panel = host.world().CreateObject("panel", &root);
    GameObject& button = host.world().CreateObject("button", &panel);
    auto& buttonRecorder = button.AddComponent<Recorder>("button");

    // The search begins at the object itself: the button finds its own recorder, while the panel,
    // having none, goes up to the root.
    EXPECT_EQ(button.GetComponentInParent<Recorder>(), &buttonRecorder);
    EXPECT_EQ(panel.GetComponentInParent<Recorder>(), &controller);
    EXPECT_EQ(panel.GetComponentInChildren<Recorder>(), &buttonRecorder);
    // Counts the root's own recorder as well as the button's two levels down.
    EXPECT_EQ(root.GetComponentsInChildren<Recorder>().size(), 2u);
    EXPECT_EQ(host.world().FindObjectOfType<Recorder>(), &controller);

    root.SetActive(false);
    EXPECT_EQ(host.world().FindObjectOfType<Recorder>(), nullptr);
    // Passing true brings inactive objects back into the search.
    EXPECT_EQ(host.world().FindObjectOfType<Recorder>(true), &controller);
    EXPECT_EQ(root.GetComponentsInChildren<Recorder>(true).size(), 2u);
}

TEST_F(LifecycleTest, TemplatesAreCopiedWithParentPositionAndRotation)
{
    GameObject& slot = host.world().CreateObject("slot");
    slot.transform().localPosition = {10, 0, 0};
    Template card = [](GameObject& root) {
        root.SetName("card");
        root.AddComponent<Recorder>("card");
        GameObject& face = root.world().CreateObject("face", &root);
        face.transform().localPosition = {0, 1, 0};
    };
    GameObject& copy = host.world().Instantiate(card, &slot, {1, 2, 0}, {0, 0, 90});
    EXPECT_EQ(Take(), (std::vector<std::string>{"card:awake", "card:enable"}));
    EXPECT_EQ(copy.Parent(), &slot);
    EXPECT_EQ(copy.name(), "card");
    // The slot's x of 10 plus the local offset of 1, so the position given to Instantiate is
    // relative to the parent.
    EXPECT_FLOAT_EQ(copy.transform().Position().x, 11.0f);
    const Vec3 face = copy.FindChild("face")->transform().Position();
    // The copy stands at (11, 2). Its 90 degree turn about z takes the face's offset from (0, 1)
    // to (-1, 0), which puts the face at (10, 2).
    EXPECT_NEAR(face.x, 10.0f, 1e-5f) << "the child is turned with its 90 degree parent";
    EXPECT_NEAR(face.y, 2.0f, 1e-5f);
}

} // namespace
