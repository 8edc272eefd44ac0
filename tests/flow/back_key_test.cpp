// The back key (Escape) in every scene and state of the game.
#include "flow/campaign_ui.hpp"
#include "flow/home_ui.hpp"
#include "tests/flow/flow_fixture.hpp"

using flow_test::FlowRun;
using Faction = GameController::GameFaction;

namespace {

// Checks what Escape does from each state listed in a table. A row pairs a function that drives a
// fresh FlowRun into a state with the scene and exit count expected after the press. The single
// parameterised test runs that function, presses back, waits for fades and loads to end, and
// compares. Some of the functions click their way there; others write the GameController statics
// and load the scene directly, which works only after the FlowRun constructor has reset those
// statics.
struct BackCase
{
    const char* name;
    /// Brings the run to the state the key is pressed in.
    void (*reach)(FlowRun&);
    /// The scene shown after the press; empty when the app only goes to the background.
    const char* sceneAfter;
    // True when the press must raise AppController::ExitCount() by exactly one; false when the
    // count must not move.
    bool exits;
};

// GoogleTest finds this through argument-dependent lookup, so a failing case is reported by its
// name instead of as raw bytes.
void PrintTo(const BackCase& c, std::ostream* os)
{
    *os << c.name;
}

void HomeMainMenu(FlowRun& run)
{
    run.Start("1 Home");
}
void HomeFactionSelect(FlowRun& run)
{
    run.Start("1 Home");
    run.Press("SkirmishButton");
}
void HomeTutorial(FlowRun& run)
{
    run.Start("1 Home");
    run.Press("TutorialButton");
}
void MapAtLevelOne(FlowRun& run)
{
    run.Start("1 Home");
    run.Press("NewCampaignButton");
    run.PressAndSettle("HussitesButton");
}
void MapAboveLevelOne(FlowRun& run)
{
    run.Start("2 Campaign"); // stand-alone values: reached level 3
}
// The statics describe level 1 just won: entered 1, reached 2, winner equal to the player's
// faction. They must be set before LoadNow, because the map picks its state from them. The closing
// assertion proves the spell panel is open; without it the case could pass on the plain level map.
void MapSpellPanel(FlowRun& run)
{
    GameController::GameType = GameController::GameTypeSelection::Campaign;
    GameController::PlayerFaction = Faction::Crusaders;
    GameController::LastBattleWonByFaction = Faction::Crusaders;
    GameController::enteredBattleLevelIndex = 1;
    GameController::reachedCampaignLevelIndex = 2;
    run.game->scenes().LoadNow(run.game->scenes().IndexOf("2 Campaign"));
    run.Settle();
    ASSERT_EQ(run.game->world().FindObjectOfType<CampaignUI>()->state, CampaignUI::State::SpellSelect);
}
void SummaryAfterSkirmish(FlowRun& run)
{
    GameController::GameType = GameController::GameTypeSelection::Skirmish;
    GameController::PlayerFaction = Faction::Hussites;
    GameController::LastBattleWonByFaction = Faction::Crusaders;
    GameController::enteredBattleLevelIndex = 0;
    run.game->scenes().LoadNow(run.game->scenes().IndexOf("4 Summary"));
    run.Settle();
}
void SummaryAfterCampaignBattle(FlowRun& run)
{
    run.Start("4 Summary"); // stand-alone values: level 1 won in a campaign of nine entries
}
// Entered and reached level are both 8 and the player's side won. The helper never sets
// campaignFinished itself, so the assertion shows that loading the Summary derived it from these
// values.
void SummaryAfterTheLastLevel(FlowRun& run)
{
    GameController::GameType = GameController::GameTypeSelection::Campaign;
    GameController::PlayerFaction = Faction::Hussites;
    GameController::LastBattleWonByFaction = Faction::Hussites;
    GameController::enteredBattleLevelIndex = 8;
    GameController::reachedCampaignLevelIndex = 8;
    run.game->scenes().LoadNow(run.game->scenes().IndexOf("4 Summary"));
    run.Settle();
    ASSERT_TRUE(GameController::campaignFinished);
}

const BackCase kCases[] = {
    {"HomeMainMenu", HomeMainMenu, "1 Home", true},
    {"HomeFactionSelect", HomeFactionSelect, "1 Home", false},
    {"HomeTutorial", HomeTutorial, "1 Home", false},
    {"MapAtLevelOne", MapAtLevelOne, "1 Home", false},
    {"MapAboveLevelOne", MapAboveLevelOne, "2 Campaign", true},
    {"MapSpellPanel", MapSpellPanel, "2 Campaign", true},
    {"SummaryAfterSkirmish", SummaryAfterSkirmish, "1 Home", false},
    {"SummaryAfterCampaignBattle", SummaryAfterCampaignBattle, "4 Summary", true},
    {"SummaryAfterTheLastLevel", SummaryAfterTheLastLevel, "1 Home", false},
};

struct BackKey : ::testing::TestWithParam<BackCase>
{
    test_support::TempDir data;
};

TEST_P(BackKey, LeavesOrStepsBackAsTheSceneSays)
{
    const BackCase& c = GetParam();
    FlowRun run(data.Path());
    c.reach(run);
    // Read after the state is reached, so the difference covers the back press alone: 3 before and
    // 4 after counts as one exit.
    const int exitsBefore = AppController::ExitCount();
    run.Back();
    run.Settle();
    EXPECT_EQ(AppController::ExitCount() - exitsBefore, c.exits ? 1 : 0);
    EXPECT_EQ(run.Scene(), c.sceneAfter);
    // The scene name alone proves little for the faction and tutorial cases, which are in Home
    // already; the state shows that the panel was closed.
    if (std::string(c.sceneAfter) == "1 Home")
    {
        ASSERT_NE(run.game->world().FindObjectOfType<HomeUI>(), nullptr);
        EXPECT_EQ(run.game->world().FindObjectOfType<HomeUI>()->state, HomeUI::State::MainMenu);
    }
}

INSTANTIATE_TEST_SUITE_P(EverySceneAndState, BackKey, ::testing::ValuesIn(kCases),
                         [](const auto& param) { return std::string(param.param.name); });

// A fade-out carries the chosen game to the next scene; a back press during it must do nothing
// (stepping Home's menu back would clear the game type, the Summary's menu button would reset the
// game state, and the next scene would start on stand-in values).
struct BackDuringFade
{
    const char* name;
    /// Brings the run to a scene and presses what starts its fade-out.
    void (*leave)(FlowRun&);
    const char* sceneAfter;
    GameController::GameTypeSelection gameType;
};

void PrintTo(const BackDuringFade& c, std::ostream* os)
{
    *os << c.name;
}

const BackDuringFade kFadeCases[] = {
    {"HomeSkirmish",
     [](FlowRun& run) {
         run.Start("1 Home");
         run.Press("SkirmishButton");
         run.Press("HussitesButton");
     },
     "4 Summary", GameController::GameTypeSelection::Skirmish},
    {"HomeNewCampaign",
     [](FlowRun& run) {
         run.Start("1 Home");
         run.Press("NewCampaignButton");
         run.Press("HussitesButton");
     },
     "2 Campaign", GameController::GameTypeSelection::Campaign},
    {"SummaryReplayAfterSkirmish",
     [](FlowRun& run) {
         SummaryAfterSkirmish(run);
         run.Press("ReplayButton");
     },
     "4 Summary", GameController::GameTypeSelection::Skirmish},
    {"SummaryOnToTheMapAfterTheLastLevel",
     [](FlowRun& run) {
         SummaryAfterTheLastLevel(run);
         run.Press("ContinueButton");
     },
     "2 Campaign", GameController::GameTypeSelection::Campaign},
};

struct BackKeyDuringAFadeOut : ::testing::TestWithParam<BackDuringFade>
{
    test_support::TempDir data;
};

TEST_P(BackKeyDuringAFadeOut, IsIgnored)
{
    const BackDuringFade& c = GetParam();
    FlowRun run(data.Path());
    c.leave(run);
    const Faction faction = GameController::PlayerFaction;
    ASSERT_TRUE(GameController::IsSide(faction));
    run.game->StepFrames(3);
    auto* fader = run.game->world().FindObjectOfType<ScreenFader>(true);
    ASSERT_TRUE(fader != nullptr && fader->TransitionInProgress());
    const int exitsBefore = AppController::ExitCount();
    run.Back();
    run.game->StepFrames(2);
    EXPECT_EQ(GameController::GameType, c.gameType);
    run.Settle();
    EXPECT_EQ(AppController::ExitCount(), exitsBefore);
    EXPECT_EQ(run.Scene(), c.sceneAfter);
    // The next scene got the chosen game, not stand-ins.
    EXPECT_EQ(GameController::GameType, c.gameType);
    EXPECT_EQ(GameController::PlayerFaction, faction);
    EXPECT_FALSE(GameController::standInValues);
}

INSTANTIATE_TEST_SUITE_P(EveryFadeOut, BackKeyDuringAFadeOut, ::testing::ValuesIn(kFadeCases),
                         [](const auto& param) { return std::string(param.param.name); });

} // namespace
