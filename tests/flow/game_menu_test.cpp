// The game menu: reachable from every scene, closed by the back key, leading home from a battle
// only after the question, and standing the scene still while it is open.
#include "engine/core/engine.hpp"
#include "engine/json/json_file.hpp"
#include "engine/ui/ui_text.hpp"
#include "tests/flow/flow_fixture.hpp"

using flow_test::FlowRun;
using Faction = GameController::GameFaction;

namespace {

bool MenuShown(FlowRun& run)
{
    return run.Shown("Panel") && GameMenu::IsOpen();
}

struct SceneCase
{
    const char* name;
    const char* scene;
    /// The corner button stands in for the overlay's, which only Home shows.
    bool cornerButton;
};

void PrintTo(const SceneCase& c, std::ostream* os)
{
    *os << c.name;
}

const SceneCase kScenes[] = {
    {"Home", "1 Home", false},
    {"MapAboveLevelOne", "2 Campaign", true},
    {"Battle", "3 Battle", true},
    {"SummaryAfterACampaignBattle", "4 Summary", true},
};

struct FromEveryScene : ::testing::TestWithParam<SceneCase>
{
    test_support::TempDir data;
};

TEST_P(FromEveryScene, TheBackKeyOpensTheMenuWhereItWouldLeaveAndASecondPressClosesIt)
{
    const SceneCase& c = GetParam();
    FlowRun run(data.Path(), 1280, 720, /*realBattle=*/true);
    run.Start(c.scene);
    EXPECT_EQ(run.Shown("CornerButton"), c.cornerButton);
    EXPECT_FALSE(MenuShown(run));

    run.Back();
    run.game->StepFrames(3);
    ASSERT_TRUE(MenuShown(run)) << "no game menu in " << c.scene;
    EXPECT_FALSE(run.Shown("CornerButton"));
    EXPECT_EQ(run.Shown("HomeEntry"), std::string(c.scene) != "1 Home");
    EXPECT_TRUE(run.Shown("QuitEntry")); // the desktop game
    EXPECT_EQ(run.game->engine().time().timeScale, 0.0f) << "the scene below must stand still";

    run.Back();
    run.game->StepFrames(3);
    EXPECT_FALSE(MenuShown(run));
    EXPECT_EQ(run.Scene(), c.scene);
    EXPECT_EQ(run.game->engine().time().timeScale, 1.0f);
    EXPECT_EQ(run.Shown("CornerButton"), c.cornerButton);
}

TEST_P(FromEveryScene, ContinueClosesTheMenuAndLeavesTheSceneAsItWas)
{
    const SceneCase& c = GetParam();
    FlowRun run(data.Path(), 1280, 720, /*realBattle=*/true);
    run.Start(c.scene);
    if (c.cornerButton)
        run.Press("CornerButton");
    else
        run.Back();
    run.game->StepFrames(3);
    ASSERT_TRUE(MenuShown(run));
    run.Press("ContinueEntry");
    run.game->StepFrames(3);
    EXPECT_FALSE(MenuShown(run));
    EXPECT_EQ(run.Scene(), c.scene);
}

INSTANTIATE_TEST_SUITE_P(Scenes, FromEveryScene, ::testing::ValuesIn(kScenes),
                         [](const auto& param) { return std::string(param.param.name); });

struct GameMenu_ : ::testing::Test
{
    test_support::TempDir data;
};

TEST_F(GameMenu_, FromABattleTheWayHomeAsksFirstAndNoKeepsTheBattle)
{
    FlowRun run(data.Path(), 1280, 720, /*realBattle=*/true);
    run.Start("3 Battle");
    run.Press("CornerButton");
    run.game->StepFrames(3);
    run.Press("HomeEntry");
    run.game->StepFrames(3);
    ASSERT_TRUE(run.Shown("SurrenderQuestion"));
    EXPECT_FALSE(run.Shown("Panel"));

    run.Press("KeepPlayingButton");
    run.game->StepFrames(3);
    EXPECT_TRUE(MenuShown(run));
    EXPECT_EQ(run.Scene(), "3 Battle");

    // The back key steps out of the question first, then out of the menu.
    run.Press("HomeEntry");
    run.game->StepFrames(3);
    run.Back();
    run.game->StepFrames(3);
    EXPECT_TRUE(MenuShown(run));
    EXPECT_FALSE(run.Shown("SurrenderQuestion"));

    run.Press("HomeEntry");
    run.game->StepFrames(3);
    run.Press("SurrenderButton");
    run.Settle();
    EXPECT_EQ(run.Scene(), "1 Home");
    EXPECT_FALSE(MenuShown(run));
    EXPECT_EQ(GameController::GameType, GameController::GameTypeSelection::Unset);
    EXPECT_EQ(run.game->engine().time().timeScale, 1.0f);
}

TEST_F(GameMenu_, FromTheMapAfterTheFirstWinTheMenuLeadsHomeWithTheCampaignStillStored)
{
    FlowRun run(data.Path());
    run.Start("1 Home");
    run.Press("NewCampaignButton");
    run.PressAndSettle("HussitesButton");
    flow_test::ScriptedBattle::nextWinner = Faction::Hussites;
    engine::GameObject* firstLevel = run.Find("LevelButtons")->Child(0);
    run.game->Click(run.CenterOf(*firstLevel));
    run.Settle();
    run.PressAndSettle("CampaignContinueButton");
    ASSERT_EQ(run.Scene(), "2 Campaign");
    run.game->Click(run.CenterOf(*run.Find("SpellButtons")->Child(0)));
    run.Settle();
    EXPECT_FALSE(run.Shown("MenuButton")) << "past the first win the map has no way home of its own";
    const std::string stored = run.Stored();
    ASSERT_NE(stored, "");

    run.Press("CornerButton");
    run.game->StepFrames(3);
    run.Press("HomeEntry");
    run.Settle();
    EXPECT_EQ(run.Scene(), "1 Home");
    EXPECT_EQ(run.Stored(), stored);
    EXPECT_TRUE(run.Shown("ContinueButton"));
}

TEST_F(GameMenu_, TheBackKeyClosesTheOpenLoginOverlayBeforeAnythingElse)
{
    FlowRun run(data.Path());
    run.Start("1 Home");
    auto* overlay = Zelvor::Settings::Settings::instance.Get();
    ASSERT_NE(overlay, nullptr);
    run.game->StepUntil([&] { return overlay->statusButtons == Zelvor::Settings::StatusButtons::ENABLED; }, 600);
    overlay->ButtonMenuHandler_Inspector();
    run.game->StepFrames(2);
    ASSERT_EQ(overlay->statusMenu, Zelvor::Settings::StatusMenu::OPENED);
    const int exitsBefore = AppController::ExitCount();

    run.Back();
    run.game->StepFrames(3);
    EXPECT_EQ(overlay->statusMenu, Zelvor::Settings::StatusMenu::CLOSED);
    EXPECT_FALSE(MenuShown(run));
    EXPECT_EQ(AppController::ExitCount(), exitsBefore);
}

} // namespace

namespace {

std::string HostVersion(const char* file)
{
    std::string error;
    const auto json = engine::LoadJsonFile(std::string(CHALICE_CONTENT_DIR) + "/scenes/" + file, error);
    if (!json) return error;
    for (const auto& component : (*json)["objects"][0]["components"])
        if (component.contains("gameVersion")) return component["gameVersion"].get<std::string>();
    return "(no gameVersion)";
}

TEST(GameMenuVersion, ThePlateShowsTheOneVersionTheBuildAndThePortalHostsCarry)
{
    test_support::TempDir data;
    for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{800, 450}})
    {
        FlowRun run(data.Path(), width, height);
        run.Start("1 Home");
        run.Back();
        run.game->StepFrames(3);
        ASSERT_TRUE(MenuShown(run));
        engine::GameObject* version = run.Find("Version");
        ASSERT_NE(version, nullptr);
        EXPECT_EQ(version->GetComponent<engine::UiText>()->text, std::string("verze ") + CHALICE_VERSION);
        // Inside the plate, under its last entry.
        const engine::Rect plate = engine::RectTransform::Of(*run.Find("Plate")).ScreenRect();
        const engine::Rect text = engine::RectTransform::Of(*version).ScreenRect();
        const engine::Rect quit = engine::RectTransform::Of(*run.Find("QuitEntry")).ScreenRect();
        EXPECT_GE(text.y, quit.y + quit.height);
        EXPECT_LE(text.y + text.height, plate.y + plate.height);
    }
    EXPECT_EQ(HostVersion("portal_host.json"), CHALICE_VERSION);
    EXPECT_EQ(HostVersion("portal_host_web.json"), CHALICE_VERSION);
}

} // namespace
