// Saves a picture of every scene and panel when CHALICE_SHOTS names a folder (for looking at the
// layout by eye at the sizes the game supports); does nothing otherwise.
#include "tests/flow/flow_fixture.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>

using flow_test::FlowRun;

namespace {

TEST(FlowScreenshots, EveryPanelAtBothSizes)
{
    const char* folder = std::getenv("CHALICE_SHOTS");
    if (!folder) GTEST_SKIP() << "set CHALICE_SHOTS to a folder to save the pictures";
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{800, 450}})
    {
        test_support::TempDir data;
        const std::string size = std::to_string(w) + "x" + std::to_string(h);
        auto shot = [&](FlowRun& run, const std::string& name) {
            run.game->SaveFrame(std::string(folder) + "/" + name + "_" + size + ".png");
        };
        {
            test_support::TempDir unreadable;
            {
                FlowRun seed(unreadable.Path(), w, h);
                engine::SettingsStore::Current()->Set("saved_state", R"({"_pf":1,"_rcli":0,"_as":[],"_lwsaa":[]})");
            }
            FlowRun home(unreadable.Path(), w, h);
            home.Start("1 Home");
            shot(home, "home_unreadable");
        }
        {
            test_support::TempDir refusing;
            FlowRun failing(refusing.Path(), w, h);
            failing.Start("1 Home");
            failing.Press("NewCampaignButton");
            failing.PressAndSettle("HussitesButton");
            failing.game->Click(failing.CenterOf(*failing.Find("LevelButtons")->Child(0)));
            failing.Settle();
            failing.PressAndSettle("CampaignContinueButton");
            std::filesystem::remove_all(refusing.Path());
            std::ofstream(refusing.Path()) << "not a folder";
            failing.game->Click(failing.CenterOf(*failing.Find("SpellButtons")->Child(0)));
            failing.game->StepUntil([&] { return failing.Shown("SaveFailedNotice"); }, 600);
            failing.game->StepFrames(30);
            shot(failing, "save_failed");
        }
        FlowRun run(data.Path(), w, h);
        run.Start("1 Home");
        shot(run, "home_default");
        run.Press("TutorialButton");
        shot(run, "tutorial_0");
        run.Press("NextButton");
        shot(run, "tutorial_1");
        run.Press("MenuButton");
        run.Press("NewCampaignButton");
        shot(run, "faction");
        run.PressAndSettle("HussitesButton");
        shot(run, "map_new");
        run.game->Click(run.CenterOf(*run.Find("LevelButtons")->Child(0)));
        run.Settle();
        shot(run, "summary_won");
        run.PressAndSettle("CampaignContinueButton");
        shot(run, "spell_select");
        run.game->Click(run.CenterOf(*run.Find("SpellButtons")->Child(2)));
        run.game->StepUntil([&] { return run.Shown("SavingProgressIndicator"); }, 120);
        run.game->StepFrames(40);
        shot(run, "saving");
        run.Settle();
        shot(run, "map_level2");
        flow_test::ScriptedBattle::nextWinner = GameController::GameFaction::Crusaders;
        run.game->Click(run.CenterOf(*run.Find("LevelButtons")->Child(1)));
        run.Settle();
        shot(run, "summary_lost");
        flow_test::ScriptedBattle::nextWinner = GameController::GameFaction::Both;
        run.PressAndSettle("CampaignReplayButton");
        shot(run, "summary_draw");
        flow_test::ScriptedBattle::nextWinner = GameController::GameFaction::Unset;
        if (auto* settings = engine::SettingsStore::Current()) settings->Flush();
        FlowRun again(data.Path(), w, h);
        again.Start("1 Home");
        shot(again, "home_continue");
        again.Press("NewCampaignButton");
        shot(again, "new_campaign_question");
        again.Press("CancelButton");
        again.Press("SkirmishButton");
        again.PressAndSettle("CrusadersButton");
        shot(again, "summary_skirmish");
        GameController::ResetGameState();
        GameController::GameType = GameController::GameTypeSelection::Campaign;
        GameController::PlayerFaction = GameController::GameFaction::Crusaders;
        GameController::LastBattleWonByFaction = GameController::GameFaction::Crusaders;
        GameController::enteredBattleLevelIndex = 8;
        GameController::reachedCampaignLevelIndex = 8;
        again.game->scenes().LoadNow(again.game->scenes().IndexOf("4 Summary"));
        again.Settle();
        shot(again, "summary_campaign_won");
    }
}

} // namespace
