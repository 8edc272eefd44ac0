/*
 * Checks scene loading with a persistent object that appears in more than one scene. The fixture
 * registers three scenes, and the order of registration gives their indexes. LoadNow switches at
 * once, while LoadScene only makes a request that is carried out at the end of the frame, so tests
 * step a frame before looking at the result. Keeper's static pointer decides which copy stays.
 */
#include "engine/core/engine.hpp"
#include "engine/log/log.hpp"
#include "tests/support/headless_engine.hpp"

#include <gtest/gtest.h>

using namespace engine;
using test_support::HeadlessEngine;

namespace {

/// Counts frames; a second copy removes itself during set-up, as the game's singletons do.
class Keeper : public Component
{
  public:
    static inline Keeper* instance = nullptr;
    int frames = 0;

  protected:
    void Awake() override
    {
        // A copy that finds another one registered gives up its object and returns before marking
        // itself persistent.
        if (instance && instance != this)
        {
            world().Destroy(gameObject());
            return;
        }
        instance = this;
        world().MarkPersistent(gameObject());
    }
    void Update() override { ++frames; }
    void OnDestroy() override
    {
        // A rejected copy is destroyed too, and must not clear the pointer to the one that stays.
        if (instance == this) instance = nullptr;
    }
};

class Marker : public Component
{
};

struct SceneTest : ::testing::Test
{
    SceneTest()
    {
        auto& scenes = host.engine().scenes();
        scenes.Register("0 Startup", [](World& world) { world.CreateObject("keeper").AddComponent<Keeper>(); });
        scenes.Register("1 Home", [](World& world) {
            world.CreateObject("home").AddComponent<Marker>();
            world.CreateObject("keeper").AddComponent<Keeper>();
        });
        scenes.Register("2 Campaign", [](World& world) { world.CreateObject("map").AddComponent<Marker>(); });
    }
    // Runs before the host member is destroyed, so the next test starts without a pointer into
    // this test's world.
    ~SceneTest() override { Keeper::instance = nullptr; }
    HeadlessEngine host;
};

TEST_F(SceneTest, PersistentObjectsSurviveLoadsAndTheLoadIsAnnounced)
{
    auto& scenes = host.engine().scenes();
    std::vector<std::pair<std::string, int>> loads;
    auto subscription = scenes.loaded.Subscribe([&](const std::string& name, int index) {
        loads.emplace_back(name, index);
        EXPECT_NE(host.world().FindObjectOfType<Keeper>(), nullptr) << "announced after the scene has woken";
    });
    EXPECT_EQ(scenes.ActiveSceneIndex(), -1);
    scenes.LoadNow(0);
    // A handle rather than the raw pointer, so it would read empty if a load destroyed the keeper.
    Handle<Keeper> keeper = Keeper::instance;
    host.StepFrames(2);

    EXPECT_TRUE(scenes.LoadScene("1 Home"));
    EXPECT_EQ(scenes.ActiveSceneName(), "0 Startup") << "a load happens at the end of the frame";
    host.StepFrames(1);
    EXPECT_EQ(scenes.ActiveSceneName(), "1 Home");
    EXPECT_EQ(scenes.ActiveSceneIndex(), 1);
    EXPECT_TRUE(keeper) << "the persistent keeper survives";
    EXPECT_EQ(host.world().FindObjectsOfType<Keeper>().size(), 1u) << "the scene's own copy removed itself";
    ASSERT_NE(host.world().Find("home"), nullptr);

    scenes.LoadScene(2);
    host.StepFrames(1);
    EXPECT_EQ(host.world().Find("home"), nullptr) << "scene objects go with their scene";
    EXPECT_NE(host.world().Find("map"), nullptr);
    // Two frames in the first scene and one for each later load make at least four updates of the
    // same object.
    EXPECT_GE(keeper->frames, 4);
    EXPECT_EQ(loads, (std::vector<std::pair<std::string, int>>{{"0 Startup", 0}, {"1 Home", 1}, {"2 Campaign", 2}}));
}

TEST_F(SceneTest, UnknownScenesAreRefusedWithAnError)
{
    auto& scenes = host.engine().scenes();
    scenes.LoadNow(1);
    LogCapture capture;
    EXPECT_FALSE(scenes.LoadScene("9 Nowhere"));
    // The catalogue holds indexes 0 to 2, so 7 is refused like the unknown name.
    EXPECT_FALSE(scenes.LoadScene(7));
    // A refused request must leave nothing waiting for the end of the frame, where a load would
    // take place.
    host.StepFrames(1);
    EXPECT_EQ(scenes.ActiveSceneName(), "1 Home");
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Scene \"9 Nowhere\" is not in the scene catalogue"));
    EXPECT_EQ(scenes.IndexOf("2 Campaign"), 2);
}

} // namespace
