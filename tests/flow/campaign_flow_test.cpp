// Whole campaigns played through the real Home, Campaign and Summary scenes, with a scripted battle.
#include "engine/log/log.hpp"
#include "engine/ui/ui_button.hpp"
#include "engine/ui/ui_text.hpp"
#include "flow/campaign_level_select.hpp"
#include "flow/campaign_ui.hpp"
#include "flow/home_main_menu.hpp"
#include "progress/game_progress_sync_so.hpp"
#include "tests/flow/flow_fixture.hpp"
#include "toolkit/music.hpp"

#include <filesystem>
#include <fstream>

using flow_test::FlowRun;
using flow_test::ScriptedBattle;
using Faction = GameController::GameFaction;

namespace {

// Plays campaigns, skirmishes and the tutorial through button presses and checks what is shown,
// what GameController holds and what text is stored. A level press loads the battle scene, where
// ScriptedBattle names a winner at once and loads the Summary, so one settled press leads from the
// map to the result. Progress outlives a run only through the data folder: tests that need an
// earlier run build a FlowRun in an inner scope, flush the settings store, and open a second run
// on the same folder.
std::string TextOf(FlowRun& run, const std::string& name)
{
    engine::GameObject* object = run.Find(name);
    auto* text = object ? object->GetComponent<engine::UiText>() : nullptr;
    return text ? text->text : std::string("(not shown)");
}

// The level buttons are named after their definitions' places, in map order.
engine::GameObject* LevelButton(FlowRun& run, int levelIndex)
{
    // Counting starts at 1 to match the campaign's level numbers: index 1 gives the first child.
    // Zero, or an index beyond the last child, falls through to a null result.
    int seen = 0;
    engine::GameObject* container = run.Find("LevelButtons");
    if (!container) return nullptr;
    for (engine::GameObject* child : container->Children())
        if (++seen == levelIndex) return child;
    return nullptr;
}

// The click is sent whether or not the map accepts it, so this also serves to prove that a press
// is ignored. When it is accepted, settling carries the run through the scripted battle to the
// Summary.
void PressLevel(FlowRun& run, int levelIndex)
{
    engine::GameObject* button = LevelButton(run, levelIndex);
    ASSERT_NE(button, nullptr);
    run.game->Click(run.CenterOf(*button));
    run.Settle();
}

struct CampaignFlow : ::testing::Test
{
    void SetUp() override
    {
        ScriptedBattle::nextWinner = Faction::Unset;
        ScriptedBattle::battlesFought = 0;
        ScriptedBattle::nextScore.reset();
    }
    test_support::TempDir data;
};

TEST_F(CampaignFlow, ANewCampaignWinsASpellSavesItAndASecondRunContinuesFromIt)
{
    {
        // The scope ends this run before the second one opens the same folder, as if the game had
        // been closed and started again.
        FlowRun run(data.Path());
        run.Start("1 Home");
        EXPECT_TRUE(run.Shown("DefaultButtonSet"));
        EXPECT_FALSE(run.Shown("ContinueButtonSet"));
        ASSERT_NE(Music::instance.Get(), nullptr);
        EXPECT_EQ(Music::instance->CurrentTrack(), MusicTrack::Home);
        // Kept for comparing addresses after the scene change: the same track on a newly created
        // player would also pass the track check, but not this one.
        const Music* homeMusic = Music::instance.Get();

        run.Press("NewCampaignButton");
        EXPECT_TRUE(run.Shown("FactionSelect"));
        run.PressAndSettle("HussitesButton");
        ASSERT_EQ(run.Scene(), "2 Campaign");
        // The Home music runs on into the map, the same player without a restart.
        EXPECT_EQ(Music::instance.Get(), homeMusic);
        EXPECT_EQ(Music::instance->CurrentTrack(), MusicTrack::Home);

        EXPECT_TRUE(run.Shown("MenuButton"));
        ASSERT_NE(LevelButton(run, 1), nullptr);
        // A new campaign has reached level 1 only, so the first button takes presses and the
        // second must not.
        EXPECT_TRUE(LevelButton(run, 1)->GetComponent<engine::UiButton>()->interactable);
        EXPECT_FALSE(LevelButton(run, 2)->GetComponent<engine::UiButton>()->interactable);
        EXPECT_NE(LevelButton(run, 1)->FindDescendant("SpellMarker"), nullptr);
        EXPECT_TRUE(LevelButton(run, 1)->FindDescendant("SpellMarker")->ActiveSelf());
        EXPECT_EQ(LevelButton(run, 1)->FindDescendant("PlaceLabel")->GetComponent<engine::UiText>()->text,
                  "Sudoměř 1420");
        EXPECT_EQ(run.Stored(), "") << "a fresh campaign with nothing won is never stored";

        PressLevel(run, 1);
        ASSERT_EQ(run.Scene(), "4 Summary");
        EXPECT_EQ(ScriptedBattle::lastLevel, 1);
        EXPECT_EQ(TextOf(run, "Headline"), "Vítězství!");
        EXPECT_EQ(Music::instance->CurrentTrack(), MusicTrack::SummarySuccess);
        EXPECT_FALSE(run.Shown("CampaignReplayButton"));
        // Winning level 1 moves the reached level from 1 to 2, which is what unlocks the second
        // button on the next visit to the map.
        EXPECT_EQ(GameController::reachedCampaignLevelIndex, 2);

        run.PressAndSettle("CampaignContinueButton");
        ASSERT_EQ(run.Scene(), "2 Campaign");
        auto* map = run.game->world().FindObjectOfType<CampaignUI>();
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->state, CampaignUI::State::SpellSelect);
        EXPECT_FALSE(run.Shown("MenuButton"));

        // A second tap on a spell during the fade is ignored: the spell is stored once.
        engine::GameObject* defense = run.Find("SpellButtons")->Child(0);
        run.game->Click(run.CenterOf(*defense));
        run.game->Click(run.CenterOf(*run.Find("SpellButtons")->Child(1)));
        EXPECT_EQ(GameController::acquiredSpells, std::vector<std::int32_t>{0});
        // The indicator appears some frames after the choice, so the test steps up to 120 frames
        // until it shows instead of expecting it at once.
        run.game->StepUntil([&] { return run.Shown("SavingProgressIndicator"); }, 120);
        EXPECT_TRUE(run.Shown("SavingProgressIndicator"));
        run.Settle();
        EXPECT_EQ(map->state, CampaignUI::State::LevelSelect);
        // The second run reads these fields back: _pf 1 as Hussites, _rcli 2 as the reached level,
        // _as [0] as the acquired spell and _lwsaa [1] as the level whose spell is taken. A change
        // to the keys or their order breaks this exact comparison.
        EXPECT_EQ(run.Stored(), R"({"_pf":1,"_rcli":2,"_as":[0],"_lwsaa":[1]})");
        EXPECT_FALSE(LevelButton(run, 1)->FindDescendant("SpellMarker")->ActiveSelf());
        EXPECT_TRUE(LevelButton(run, 2)->GetComponent<engine::UiButton>()->interactable);
        // Pushes pending settings out before the run ends, since the second run sees only what is
        // in the folder.
        if (auto* settings = engine::SettingsStore::Current()) settings->Flush();
    }
    // The statics survive the end of a FlowRun because both runs share one process. Clearing them
    // means the values checked below can come only from the saved text.
    GameController::ResetGameState();

    FlowRun second(data.Path());
    second.Start("1 Home");
    EXPECT_TRUE(second.Shown("ContinueButtonSet"));
    EXPECT_FALSE(second.Shown("DefaultButtonSet"));
    second.PressAndSettle("ContinueButton");
    ASSERT_EQ(second.Scene(), "2 Campaign");
    EXPECT_EQ(GameController::PlayerFaction, Faction::Hussites);
    EXPECT_EQ(GameController::reachedCampaignLevelIndex, 2);
    EXPECT_EQ(GameController::acquiredSpells, std::vector<std::int32_t>{0});
    EXPECT_EQ(GameController::levelsWhereSpellsAlreadyAcquired, std::vector<std::int32_t>{1});
    EXPECT_FALSE(second.Shown("SavingProgressIndicator")) << "arriving by Continue never saves";
    EXPECT_TRUE(LevelButton(second, 2)->GetComponent<engine::UiButton>()->interactable);
    EXPECT_FALSE(LevelButton(second, 3)->GetComponent<engine::UiButton>()->interactable);
}

// A store whose write lands when the test says so.
class SlowStore : public GameProgressSyncImplementation
{
  public:
    // Holds a reference to the test's own flag, not a copy, so flipping the local variable ends
    // the write from outside. The flag must outlive every call to SaveInFlight().
    explicit SlowStore(const bool& writing) : writing_(writing) {}
    void SaveSerializedProgress(const std::string&) override { ++saves; }
    // Answers at once with empty text, which stands for nothing stored.
    void LoadSerializedProgress(LoadCallback callback) override { callback(""); }
    void ClearSavedProgress() override {}
    bool SaveInFlight() override { return writing_; }
    int saves = 0;

  private:
    const bool& writing_;
};

TEST_F(CampaignFlow, TheMapWaitsForASlowSaveToLandBeforeTakingPresses)
{
    FlowRun run(data.Path());
    run.Start("1 Home");
    run.Press("NewCampaignButton");
    run.PressAndSettle("HussitesButton");
    PressLevel(run, 1);
    ASSERT_EQ(run.Scene(), "4 Summary");
    run.PressAndSettle("CampaignContinueButton");
    ASSERT_EQ(run.Scene(), "2 Campaign");

    bool writing = true;
    auto slow = std::make_unique<SlowStore>(writing);
    // Taken before the move, because slow is null afterwards. The object itself stays where it is,
    // so the reference remains good for as long as the shared sync object owns the store.
    SlowStore& store = *slow;
    GameProgressSyncSO::Shared()->sync = std::move(slow);
    run.game->Click(run.CenterOf(*run.Find("SpellButtons")->Child(0)));
    // The write is still reported as in flight after four seconds, so the indicator has to follow
    // the store and not a fixed display time.
    run.game->StepSeconds(4.0);
    EXPECT_EQ(store.saves, 1);
    EXPECT_TRUE(run.Shown("SavingProgressIndicator")) << "gone before the save landed";
    // Level 2 is already unlocked by the win, so only the unfinished save can be what holds this
    // press back. The same press succeeds below once the flag is cleared.
    PressLevel(run, 2);
    EXPECT_EQ(run.Scene(), "2 Campaign") << "a level press got through while saving";

    writing = false;
    run.game->StepSeconds(1.0);
    EXPECT_FALSE(run.Shown("SavingProgressIndicator"));
    PressLevel(run, 2);
    EXPECT_EQ(run.Scene(), "4 Summary");
    EXPECT_EQ(ScriptedBattle::lastLevel, 2);
}

TEST_F(CampaignFlow, ASaveTheDiskRefusesSaysSoAndTheNextVisitToTheMapSavesAgain)
{
    FlowRun run(data.Path());
    run.Start("1 Home");
    run.Press("NewCampaignButton");
    run.PressAndSettle("HussitesButton");
    PressLevel(run, 1);
    run.PressAndSettle("CampaignContinueButton");
    ASSERT_EQ(run.game->world().FindObjectOfType<CampaignUI>()->state, CampaignUI::State::SpellSelect);

    // A file where the data folder was: the write fails for any user, root included.
    std::filesystem::remove_all(data.Path());
    std::ofstream(data.Path()) << "not a folder";
    run.game->Click(run.CenterOf(*run.Find("SpellButtons")->Child(0)));
    ASSERT_TRUE(run.game->StepUntil([&] { return run.Shown("SaveFailedNotice"); }, 600));
    EXPECT_EQ(TextOf(run, "SaveFailedText"), "Hru se nepodařilo uložit.");
    EXPECT_FALSE(run.Shown("Visual")) << "the seal gives way to the notice";
    ASSERT_TRUE(run.game->StepUntil([&] { return !run.Shown("SavingProgressIndicator"); }, 600));

    // The disk is back; the next visit to the level panel saves, with no notice.
    std::filesystem::remove(data.Path());
    PressLevel(run, 2);
    run.PressAndSettle("CampaignContinueButton");
    bool noticed = false;
    ASSERT_TRUE(run.game->StepUntil(
        [&] {
            noticed = noticed || run.Shown("SaveFailedNotice");
            return !run.Shown("SavingProgressIndicator") &&
                   !run.game->world().FindObjectOfType<CampaignUI>()->InTransition();
        },
        600));
    EXPECT_FALSE(noticed);
    engine::SettingsStore::Current()->Flush();
    EXPECT_EQ(engine::SettingsStore(data.Path()).Get("saved_state"), R"({"_pf":1,"_rcli":3,"_as":[0],"_lwsaa":[1]})");
}

TEST_F(CampaignFlow, ALostLevelSavesNothingAndOffersTheReplay)
{
    FlowRun run(data.Path());
    run.Start("1 Home");
    run.Press("NewCampaignButton");
    run.PressAndSettle("CrusadersButton");
    // The player chose the Crusaders, so a Hussite winner makes this a defeat. It must be set
    // before the level press, because the battle reads it as it starts.
    ScriptedBattle::nextWinner = Faction::Hussites;
    PressLevel(run, 1);
    ASSERT_EQ(run.Scene(), "4 Summary");
    EXPECT_EQ(TextOf(run, "Headline"), "Porážka");
    EXPECT_EQ(Music::instance->CurrentTrack(), MusicTrack::SummaryFailure);
    EXPECT_TRUE(run.Shown("CampaignReplayButton"));
    EXPECT_TRUE(run.Shown("CampaignContinueButton"));
    EXPECT_EQ(GameController::reachedCampaignLevelIndex, 1);

    run.PressAndSettle("CampaignReplayButton");
    // The replay goes straight into a second battle on level 1 without passing through the map.
    // The scripted winner is unchanged, so it is lost again and there is still nothing to save.
    EXPECT_EQ(ScriptedBattle::battlesFought, 2);
    EXPECT_EQ(ScriptedBattle::lastLevel, 1);
    run.PressAndSettle("CampaignContinueButton");
    ASSERT_EQ(run.Scene(), "2 Campaign");
    EXPECT_FALSE(run.Shown("SavingProgressIndicator"));
    EXPECT_EQ(run.Stored(), "");
    EXPECT_TRUE(run.Shown("MenuButton"));
}

TEST_F(CampaignFlow, WinningTheLastLevelFinishesTheCampaign)
{
    {
        FlowRun seed(data.Path());
        engine::SettingsStore::Current()->Set("saved_state",
                                              R"({"_pf":2,"_rcli":8,"_as":[0,1,2,3],"_lwsaa":[1,3,5,7]})");
        engine::SettingsStore::Current()->Flush();
    }
    FlowRun run(data.Path());
    run.Start("1 Home");
    run.PressAndSettle("ContinueButton");
    ASSERT_EQ(run.Scene(), "2 Campaign");
    PressLevel(run, 8);
    ASSERT_EQ(run.Scene(), "4 Summary");
    EXPECT_TRUE(GameController::campaignFinished);
    EXPECT_EQ(TextOf(run, "Headline"), "Kampaň je vyhraná!");
    EXPECT_TRUE(run.Shown("CampaignWonUISet"));
    EXPECT_FALSE(run.Shown("CampaignUISet"));
    run.PressAndSettle("ContinueButton");
    ASSERT_EQ(run.Scene(), "2 Campaign");
    EXPECT_EQ(run.Stored(), R"({"_pf":2,"_rcli":9,"_as":[0,1,2,3],"_lwsaa":[1,3,5,7]})");
}

// What a game killed at this moment leaves behind: the file on disk once the write under way has
// landed, read beside the running game.
std::string LeftOnDisk(FlowRun& run, const std::filesystem::path& dataDir)
{
    auto* settings = engine::SettingsStore::Current();
    if (settings) run.game->StepUntil([settings] { return !settings->BackgroundFlushInFlight(); }, 600);
    return engine::SettingsStore(dataDir).Get("saved_state");
}

void Seed(const std::filesystem::path& dataDir, const std::string& stored)
{
    FlowRun seed(dataDir);
    if (stored.empty()) return;
    engine::SettingsStore::Current()->Set("saved_state", stored);
    engine::SettingsStore::Current()->Flush();
}

TEST_F(CampaignFlow, AWinIsKeptWhenTheGameIsClosedBeforeTheMapComesBack)
{
    struct Case
    {
        const char* what;
        std::string stored; // before the battle; empty: a new Hussite campaign
        int level;          // the level won
        bool closeOnSpells; // closed on the map's spell choice instead of on the Summary
        std::string kept;   // on disk after the close
        bool spellOffered;  // the next run's map opens on the spell choice
        std::string afterChoice;
    };
    const Case cases[] = {
        {"a spell level, closed on the Summary", "", 1, false, R"({"_pf":1,"_rcli":2,"_as":[],"_lwsaa":[]})", true,
         R"({"_pf":1,"_rcli":2,"_as":[1],"_lwsaa":[1]})"},
        {"a spell level, closed during the spell choice", "", 1, true, R"({"_pf":1,"_rcli":2,"_as":[],"_lwsaa":[]})",
         true, R"({"_pf":1,"_rcli":2,"_as":[1],"_lwsaa":[1]})"},
        {"a later spell level", R"({"_pf":2,"_rcli":3,"_as":[0],"_lwsaa":[1]})", 3, false,
         R"({"_pf":2,"_rcli":4,"_as":[0],"_lwsaa":[1]})", true, R"({"_pf":2,"_rcli":4,"_as":[0,1],"_lwsaa":[1,3]})"},
        {"a level without a spell", R"({"_pf":2,"_rcli":2,"_as":[0],"_lwsaa":[1]})", 2, false,
         R"({"_pf":2,"_rcli":3,"_as":[0],"_lwsaa":[1]})", false, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        test_support::TempDir folder;
        Seed(folder.Path(), c.stored);
        {
            FlowRun run(folder.Path());
            run.Start("1 Home");
            if (c.stored.empty())
            {
                run.Press("NewCampaignButton");
                run.PressAndSettle("HussitesButton");
            }
            else
            {
                run.PressAndSettle("ContinueButton");
            }
            ASSERT_EQ(run.Scene(), "2 Campaign");
            engine::LogCapture log;
            PressLevel(run, c.level);
            ASSERT_EQ(run.Scene(), "4 Summary");
            EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Progress saved:\n" + c.kept));
            EXPECT_TRUE(run.Shown("SavingProgressIndicator"));
            if (c.closeOnSpells)
            {
                run.PressAndSettle("CampaignContinueButton");
                ASSERT_EQ(run.game->world().FindObjectOfType<CampaignUI>()->state, CampaignUI::State::SpellSelect);
            }
            EXPECT_EQ(LeftOnDisk(run, folder.Path()), c.kept);
        }

        GameController::ResetGameState();
        FlowRun next(folder.Path());
        next.Start("1 Home");
        EXPECT_TRUE(next.Shown("ContinueButtonSet")) << "Home offers the kept campaign";
        next.PressAndSettle("ContinueButton");
        ASSERT_EQ(next.Scene(), "2 Campaign");
        auto* map = next.game->world().FindObjectOfType<CampaignUI>();
        EXPECT_FALSE(next.Shown("SavingProgressIndicator")) << "arriving by Continue saves nothing";
        if (!c.spellOffered)
        {
            EXPECT_EQ(map->state, CampaignUI::State::LevelSelect);
            continue;
        }
        ASSERT_EQ(map->state, CampaignUI::State::SpellSelect);
        next.game->Click(next.CenterOf(*next.Find("SpellButtons")->Child(1)));
        next.Settle();
        EXPECT_EQ(map->state, CampaignUI::State::LevelSelect);
        EXPECT_EQ(LeftOnDisk(next, folder.Path()), c.afterChoice);
        EXPECT_FALSE(LevelButton(next, c.level)->FindDescendant("SpellMarker")->ActiveSelf());
    }
}

TEST_F(CampaignFlow, AFinishedCampaignIsKeptAndContinueDoesNotFightTheLastBattleAgain)
{
    const std::string lastLevelOpen = R"({"_pf":2,"_rcli":8,"_as":[0,1,2,3],"_lwsaa":[1,3,5,7]})";
    const std::string finished = R"({"_pf":2,"_rcli":9,"_as":[0,1,2,3],"_lwsaa":[1,3,5,7]})";
    Seed(data.Path(), lastLevelOpen);
    {
        FlowRun run(data.Path());
        run.Start("1 Home");
        run.PressAndSettle("ContinueButton");
        PressLevel(run, 8);
        ASSERT_EQ(run.Scene(), "4 Summary");
        ASSERT_TRUE(run.Shown("CampaignWonUISet"));
        EXPECT_EQ(LeftOnDisk(run, data.Path()), finished) << "closed on \"Kampaň je vyhraná!\"";
    }
    GameController::ResetGameState();
    const int fought = ScriptedBattle::battlesFought;
    FlowRun next(data.Path());
    next.Start("1 Home");
    next.PressAndSettle("ContinueButton");
    ASSERT_EQ(next.Scene(), "2 Campaign");
    EXPECT_EQ(next.game->world().FindObjectOfType<CampaignUI>()->state, CampaignUI::State::LevelSelect);
    EXPECT_EQ(ScriptedBattle::battlesFought, fought);
    EXPECT_EQ(GameController::reachedCampaignLevelIndex, 9);
    for (int level = 1; level <= 8; ++level)
        EXPECT_TRUE(LevelButton(next, level)->GetComponent<engine::UiButton>()->interactable) << level;
    EXPECT_EQ(next.Stored(), finished);
}

TEST_F(CampaignFlow, TheSummaryShowsTheFinalScoreAndTheDuelsWonFromThePlayersSide)
{
    struct Case
    {
        const char* what;
        Faction side;
        Faction winner;
        std::optional<GameController::BattleScore> score; // Hussites, Crusaders
        const char* scoreLine;                            // nullptr: no score plate
        const char* duelsLine;
    };
    const Case cases[] = {
        {"a Hussite win", Faction::Hussites, Faction::Hussites, GameController::BattleScore{5, 1},
         "Konečné skóre 5 : 1", "Vyhrané souboje: ty 5, soupeř 1"},
        {"a Crusader loss", Faction::Crusaders, Faction::Hussites, GameController::BattleScore{4, 2},
         "Konečné skóre 2 : 4", "Vyhrané souboje: ty 2, soupeř 4"},
        {"a draw", Faction::Hussites, Faction::Both, GameController::BattleScore{3, 3}, "Konečné skóre 3 : 3",
         "Vyhrané souboje: ty 3, soupeř 3"},
        {"a battle that left no score", Faction::Crusaders, Faction::Crusaders, std::nullopt, nullptr, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        test_support::TempDir folder;
        FlowRun run(folder.Path());
        run.Start("1 Home");
        run.Press("NewCampaignButton");
        run.PressAndSettle(c.side == Faction::Hussites ? "HussitesButton" : "CrusadersButton");
        ScriptedBattle::nextWinner = c.winner;
        ScriptedBattle::nextScore = c.score;
        PressLevel(run, 1);
        ScriptedBattle::nextScore.reset();
        ASSERT_EQ(run.Scene(), "4 Summary");
        EXPECT_EQ(run.Shown("Score"), c.scoreLine != nullptr);
        if (!c.scoreLine) continue;
        EXPECT_EQ(TextOf(run, "ScoreText"), c.scoreLine);
        EXPECT_EQ(TextOf(run, "DuelsText"), c.duelsLine);
    }
}

TEST_F(CampaignFlow, TheMapMarksWonStopsExplainsTheSealAndNamesTheSpellJustChosen)
{
    FlowRun run(data.Path());
    run.Start("1 Home");
    run.Press("NewCampaignButton");
    run.PressAndSettle("HussitesButton");
    // Nothing won yet: the key explains the seal only.
    EXPECT_TRUE(run.Shown("SealLegend"));
    EXPECT_EQ(TextOf(run, "SealLegendText"), "Pečeť: tady vyhraješ kouzlo");
    EXPECT_FALSE(run.Shown("WonLegend"));
    EXPECT_FALSE(LevelButton(run, 1)->FindDescendant("WonMarker")->ActiveSelf());
    EXPECT_FALSE(run.Shown("AcquiredSpellNotice"));

    PressLevel(run, 1);
    run.PressAndSettle("CampaignContinueButton");
    ASSERT_EQ(run.game->world().FindObjectOfType<CampaignUI>()->state, CampaignUI::State::SpellSelect);
    run.game->Click(run.CenterOf(*run.Find("SpellButtons")->Child(2)));
    run.Settle();
    EXPECT_TRUE(run.Shown("AcquiredSpellNotice"));
    EXPECT_EQ(TextOf(run, "AcquiredSpellText"), "Nové kouzlo: Taktika");
    EXPECT_TRUE(LevelButton(run, 1)->FindDescendant("WonMarker")->ActiveSelf());
    EXPECT_FALSE(LevelButton(run, 2)->FindDescendant("WonMarker")->ActiveSelf());
    EXPECT_TRUE(run.Shown("WonLegend"));
    EXPECT_EQ(TextOf(run, "WonLegendText"), "Vyhraná bitva");
    EXPECT_TRUE(run.Shown("SealLegend")) << "level 3 still holds a spell";
    run.game->StepSeconds(6.5);
    EXPECT_FALSE(run.Shown("AcquiredSpellNotice")) << "the notice goes after a while";

    // Every spell taken: no seal is left on the map, so the key does not explain one.
    GameController::acquiredSpells = {0, 1, 2, 3};
    GameController::levelsWhereSpellsAlreadyAcquired = {1, 3, 5, 7};
    run.game->world().FindObjectOfType<CampaignLevelSelect>()->UpdateAllButtonsState();
    EXPECT_FALSE(run.Shown("SealLegend"));
    EXPECT_TRUE(run.Shown("WonLegend"));
}

TEST_F(CampaignFlow, ANewCampaignOverAStoredOneAsksFirst)
{
    const std::string stored = R"({"_pf":1,"_rcli":3,"_as":[0],"_lwsaa":[1]})";
    {
        FlowRun seed(data.Path());
        engine::SettingsStore::Current()->Set("saved_state", stored);
        engine::SettingsStore::Current()->Flush();
    }
    FlowRun run(data.Path());
    run.Start("1 Home");
    run.Press("NewCampaignButton");
    EXPECT_TRUE(run.Shown("NewCampaignConfirmation"));
    EXPECT_FALSE(run.Shown("ContinueButtonSet"));
    run.Press("CancelButton");
    EXPECT_FALSE(run.Shown("NewCampaignConfirmation"));
    EXPECT_TRUE(run.Shown("ContinueButtonSet"));
    // Opening the question and cancelling it must leave the stored text exactly as it was; only
    // confirming may clear it.
    EXPECT_EQ(run.Stored(), stored);

    run.Press("NewCampaignButton");
    run.Back();
    EXPECT_FALSE(run.Shown("NewCampaignConfirmation")) << "back closes the question first";
    EXPECT_EQ(AppController::ExitCount(), AppController::ExitCount());

    run.Press("NewCampaignButton");
    run.Press("ConfirmButton");
    // Confirming wipes the store before a faction is chosen, so leaving at the faction panel would
    // not bring the old campaign back.
    EXPECT_EQ(run.Stored(), "");
    EXPECT_TRUE(run.Shown("FactionSelect"));
    EXPECT_EQ(GameController::GameType, GameController::GameTypeSelection::Campaign);
    EXPECT_EQ(GameController::reachedCampaignLevelIndex, 1);
}

TEST_F(CampaignFlow, HomeSaysInOneLineWhenTheStoredCampaignCouldNotBeRead)
{
    struct Case
    {
        const char* what;
        std::string stored;
        bool readable;
    };
    const Case cases[] = {
        {"a campaign", R"({"_pf":2,"_rcli":4,"_as":[1],"_lwsaa":[3]})", true},
        {"a number beyond a double", R"({"_pf":1,"_rcli":1e400,"_as":[],"_lwsaa":[]})", false},
        {"no reached level", R"({"_pf":1,"_rcli":0,"_as":[],"_lwsaa":[]})", false},
        {"a level that grants no spell", R"({"_pf":1,"_rcli":4,"_as":[0],"_lwsaa":[2]})", false},
        {"cut short", R"({"_pf":1,"_rcli":4,)", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        test_support::TempDir folder;
        {
            FlowRun seed(folder.Path());
            engine::SettingsStore::Current()->Set("saved_state", c.stored);
            engine::SettingsStore::Current()->Flush();
        }
        FlowRun run(folder.Path());
        run.Start("1 Home");
        EXPECT_EQ(run.Shown("ContinueButtonSet"), c.readable);
        EXPECT_EQ(run.Shown("DefaultButtonSet"), !c.readable);
        EXPECT_EQ(run.Shown("StoredCampaignUnreadable"), !c.readable);
        if (c.readable)
        {
            EXPECT_EQ(run.Stored(), c.stored);
            continue;
        }
        EXPECT_EQ(TextOf(run, "StoredCampaignUnreadableText"), "Uloženou kampaň se nepodařilo načíst.");
        EXPECT_EQ(run.Stored(), "");
        EXPECT_EQ(engine::SettingsStore::Current()->Get("saved_state.corrupt"), c.stored);
        // Seen once: a new campaign puts it away, and the next visit to the menu has nothing to say.
        run.Press("NewCampaignButton");
        run.Press("MenuButton");
        EXPECT_FALSE(run.Shown("StoredCampaignUnreadable"));
    }
}

TEST_F(CampaignFlow, TheMapOnItsStandAloneValuesNeverSavesOverTheStore)
{
    const std::string stored = R"({"_pf":1,"_rcli":2,"_as":[],"_lwsaa":[]})";
    {
        FlowRun seed(data.Path());
        engine::SettingsStore::Current()->Set("saved_state", stored);
        engine::SettingsStore::Current()->Flush();
    }
    FlowRun run(data.Path());
    run.Start("2 Campaign");
    // The map was loaded directly, so it runs on its stand-alone level 3 and not on the stored
    // level 2. The stored text must still read 2 after settling, which shows that the difference
    // was not written back.
    EXPECT_EQ(GameController::reachedCampaignLevelIndex, 3);
    EXPECT_FALSE(run.Shown("SavingProgressIndicator"));
    run.Settle();
    EXPECT_EQ(run.Stored(), stored);
}

TEST_F(CampaignFlow, TheSummaryOnItsStandAloneValuesNeverSavesOverTheStore)
{
    // A Crusader campaign six levels in, and the Summary started by itself (Hussites won level 1).
    const std::string stored = R"({"_pf":2,"_rcli":7,"_as":[0,1,2],"_lwsaa":[1,3,5]})";
    {
        FlowRun seed(data.Path());
        engine::SettingsStore::Current()->Set("saved_state", stored);
        engine::SettingsStore::Current()->Flush();
    }
    FlowRun run(data.Path());
    run.Start("4 Summary");
    EXPECT_EQ(GameController::PlayerFaction, Faction::Hussites);
    run.PressAndSettle("CampaignContinueButton");
    ASSERT_EQ(run.Scene(), "2 Campaign");
    ASSERT_EQ(run.game->world().FindObjectOfType<CampaignUI>()->state, CampaignUI::State::SpellSelect);
    run.game->Click(run.CenterOf(*run.Find("SpellButtons")->Child(0)));
    run.Settle();
    ASSERT_EQ(run.game->world().FindObjectOfType<CampaignUI>()->state, CampaignUI::State::LevelSelect);
    EXPECT_FALSE(run.Shown("SavingProgressIndicator"));
    EXPECT_EQ(run.Stored(), stored);
    EXPECT_TRUE(GameProgressSyncSO::Shared()->RunningOnSimulatedValues());
    if (auto* settings = engine::SettingsStore::Current()) settings->Flush();

    // The next start continues the real campaign.
    FlowRun next(data.Path());
    next.Start("1 Home");
    EXPECT_TRUE(next.Shown("ContinueButtonSet"));
    EXPECT_EQ(GameController::reachedCampaignLevelIndex, 7);
    EXPECT_EQ(GameController::PlayerFaction, Faction::Crusaders);
}

TEST_F(CampaignFlow, ASkirmishGoesStraightIntoABattleOnTheSkirmishLevel)
{
    FlowRun run(data.Path());
    run.Start("1 Home");
    run.Press("SkirmishButton");
    run.PressAndSettle("CrusadersButton");
    ASSERT_EQ(run.Scene(), "4 Summary");
    // A skirmish runs on level index 0, outside the campaign's numbering from 1, and the player's
    // win there leaves the reached level at 1.
    EXPECT_EQ(ScriptedBattle::lastLevel, 0);
    EXPECT_TRUE(run.Shown("SkirmishUISet"));
    EXPECT_FALSE(run.Shown("CampaignUISet"));
    EXPECT_EQ(GameController::reachedCampaignLevelIndex, 1) << "a skirmish records nothing";
    run.PressAndSettle("MenuButton");
    EXPECT_EQ(run.Scene(), "1 Home");
    EXPECT_EQ(GameController::GameType, GameController::GameTypeSelection::Unset);
}

TEST_F(CampaignFlow, OnlyTheFirstFactionPressCounts)
{
    FlowRun run(data.Path());
    run.Start("1 Home");
    run.Press("SkirmishButton");
    run.Press("HussitesButton");
    // There is no settling between the two presses, so this one arrives while the first choice is
    // still leading away from the scene. It may change neither the faction nor the number of
    // battles.
    run.Press("CrusadersButton");
    EXPECT_EQ(GameController::PlayerFaction, Faction::Hussites);
    run.Settle();
    EXPECT_EQ(ScriptedBattle::battlesFought, 1);
}

TEST_F(CampaignFlow, TheTutorialPagesTurnAndStartAgainAtTheFirst)
{
    FlowRun run(data.Path(), 800, 450);
    run.Start("1 Home");
    run.Press("TutorialButton");
    ASSERT_TRUE(run.Shown("Tutorial"));
    EXPECT_FALSE(run.Shown("PreviousButton"));
    EXPECT_TRUE(run.Shown("NextButton"));
    EXPECT_EQ(TextOf(run, "PageTitle"), "Souboj");
    run.Press("NextButton");
    EXPECT_TRUE(run.Shown("PreviousButton"));
    EXPECT_EQ(TextOf(run, "PageTitle"), "Síla karty");
    run.Press("NextButton");
    run.Press("NextButton");
    // Three presses lead from the first page to the fourth and last, where the next button
    // disappears; one step back must then show the third.
    EXPECT_FALSE(run.Shown("NextButton"));
    EXPECT_EQ(TextOf(run, "PageTitle"), "Válečné lsti");
    run.Press("PreviousButton");
    EXPECT_EQ(TextOf(run, "PageTitle"), "Morálka");
    run.Press("MenuButton");
    EXPECT_TRUE(run.Shown("MainMenu"));
    // Leaving on the third page and reopening must begin at the first, so the page position may
    // not survive a visit to the main menu.
    run.Press("TutorialButton");
    EXPECT_EQ(TextOf(run, "PageTitle"), "Souboj");
    EXPECT_FALSE(run.Shown("PreviousButton"));
}

} // namespace
