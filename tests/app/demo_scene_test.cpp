// The demo scene played in-process, through the same subsystems the game runs with.
#include "app/demo/demo_scene.hpp"
#include "app/pointer_targets_view.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/platform/page_bridge.hpp"
#include "engine/platform/url_opener.hpp"
#include "engine/render/camera.hpp"
#include "tests/support/headless_game.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

using namespace engine;

namespace {

struct DemoScene : ::testing::Test
{
    // Static, so that the link test outside this fixture can start from the same settings without
    // building a fixture.
    static EngineConfig Config()
    {
        EngineConfig config;
        config.contentDir = CHALICE_CONTENT_DIR;
        config.seed = 3;
        return config;
    }
    DemoScene()
    {
        // Scenes must be registered before LoadNow can pick one by index. The two frames
        // afterwards let the scene settle before a test looks at it. `game` is declared further
        // down but, as a member, is already built when this body runs.
        demo::RegisterDemoScenes(game.scenes());
        game.scenes().LoadNow(0);
        game.StepFrames(2);
    }
    test_support::HeadlessGame game{Config()};
};

TEST_F(DemoScene, TheEmblemBouncesPastItsRestingSizeWithTheOutBackEase)
{
    GameObject* emblem = game.world().Find("Bouncing emblem");
    ASSERT_NE(emblem, nullptr);
    // The peak may fall on any frame, so the largest scale seen is kept rather than the last one.
    float largest = 0.0f;
    for (int frame = 0; frame < 72; ++frame)
    {
        game.StepFrames(1);
        largest = std::max(largest, emblem->transform().localScale.x);
    }
    // It grows from 0.45 to 0.45 x 1.18; OutBack overshoots the target by about a tenth of the
    // growth before settling.
    const float target = 0.45f * 1.18f;
    // The growth is 0.531 - 0.45 = 0.081, so the peak must lie between about 0.004 and 0.012 above
    // the target. The lower bound fails an ease without overshoot, the upper one an exaggerated
    // bounce.
    const float overshoot = largest - target;
    EXPECT_GT(overshoot, 0.05f * (target - 0.45f));
    EXPECT_LT(overshoot, 0.15f * (target - 0.45f));
}

// The 1920 x 1080 reference layout shrinks by two thirds to 1280 x 720. The button then spans
// about x 1013 to 1253 and y 27 to 100, and the click lands inside it at about (1193, 57).
TEST_F(DemoScene, TheButtonPlaysTheClickSound)
{
    auto* source = game.world().FindObjectOfType<AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->ActiveOneShots(), 0);
    // The button sits in the top-right corner, 40 reference pixels in, 360 x 110.
    game.Click({1280.0f - 40.0f * 1280.0f / 1920.0f - 60.0f, 40.0f * 720.0f / 1080.0f + 30.0f});
    EXPECT_EQ(source->ActiveOneShots(), 1);
}

TEST_F(DemoScene, ACardDraggedOntoTheSlotLightsItUp)
{
    GameObject* slot = game.world().Find("Trigger slot");
    GameObject* card = game.world().Find("Drag card");
    ASSERT_TRUE(slot && card);
    Camera* camera = Camera::Main();
    ASSERT_NE(camera, nullptr);
    // Both points are taken before the drag, because the card's own position changes while it
    // follows the pointer.
    const Vec2 from = camera->WorldToScreen(card->transform().Position());
    const Vec2 to = camera->WorldToScreen(slot->transform().Position());
    // The sample lies 105 pixels below the slot's centre, since the card will cover the centre
    // itself. The same pixel is read again after the drag.
    const auto before = game.PixelAt(static_cast<int>(to.x), static_cast<int>(to.y) + 105);
    game.Drag(from, to, 20, 15);
    game.StepFrames(30);
    const auto after = game.PixelAt(static_cast<int>(to.x), static_cast<int>(to.y) + 105);
    EXPECT_GT(after[0] + after[1] - 2 * after[2], before[0] + before[1] - 2 * before[2] + 30);
    EXPECT_NEAR(card->transform().Position().x, slot->transform().Position().x, 0.2f)
        << "the card followed the pointer";
}

} // namespace

TEST(DemoSceneLink, TheLinkButtonTheViewOffersOpensItsPage)
{
    // The process id keeps test processes running at the same time out of each other's folders.
    const auto dataDir = std::filesystem::temp_directory_path() / ("chalice_demo_link_" + std::to_string(::getpid()));
    EngineConfig config = DemoScene::Config();
    config.dataDir = dataDir.string();
    {
        test_support::HeadlessGame game{config};
        app::AddPointerTargetsView(game.engine());
        demo::RegisterDemoScenes(game.scenes());
        game.scenes().LoadNow(0);
        game.StepFrames(2);

        const auto view = nlohmann::json::parse(PageBridge::View("pointer-targets"));
        EXPECT_EQ(view["scene"], "0 Demo");
        std::vector<std::string> names;
        // Negative coordinates mark the button as not found; the check after the loop stops the
        // test before it would click there.
        Vec2 link{-1.0f, -1.0f};
        for (const auto& button : view["buttons"])
        {
            names.push_back(button["name"]);
            if (button["name"] == "Link button") link = {button["x"].get<float>(), button["y"].get<float>()};
        }
        EXPECT_EQ(names.size(), 3u) << view.dump();
        ASSERT_GE(link.x, 0.0f) << view.dump();
        ASSERT_NE(UrlOpener::Current(), nullptr);
        // Nothing may have been opened yet, so the one address found afterwards must come from
        // this click.
        EXPECT_TRUE(UrlOpener::Current()->Opened().empty());
        game.Click(link);
        EXPECT_EQ(UrlOpener::Current()->Opened(), std::vector<std::string>{"https://example.org/kalich"});
        // The view is read through a static call rather than through the game, so the test removes
        // it while the engine still exists and confirms that the name now yields an empty text.
        app::RemovePointerTargetsView();
        EXPECT_EQ(PageBridge::View("pointer-targets"), "");
    }
    // The inner block has already destroyed the game, so nothing of it is still using the folder
    // when it is deleted.
    std::filesystem::remove_all(dataDir);
}
