#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/log/log.hpp"
#include "engine/platform/platform_info.hpp"
#include "engine/store/settings_store.hpp"
#include "engine/ui/canvas_group.hpp"
#include "game/battle_rules.hpp"
#include "game/game_controller.hpp"
#include "portal/net/rest_api.hpp"
#include "progress/cloud_game_progress_sync.hpp"
#include "progress/game_progress_sync_so.hpp"
#include "progress/local_game_progress_sync.hpp"
#include "progress/saving_progress_indicator.hpp"
#include "progress/web_game_progress_sync.hpp"
#include "tests/support/headless_engine.hpp"
#include "tests/support/headless_game.hpp"
#include "tests/support/temp_dir.hpp"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using engine::LogLevel;
using Faction = GameController::GameFaction;

namespace {

// Defense taken on level 1, which grants a spell in the shipped content.
const std::string storedCampaign = R"({"_pf":1,"_rcli":3,"_as":[0],"_lwsaa":[1]})";

// Two engines given the same `data` share one settings folder, which is how a second run of the
// game is played out within one test.
engine::EngineConfig Config(const test_support::TempDir& data)
{
    engine::EngineConfig config;
    config.dataDir = data.Path().string();
    config.contentDir = CHALICE_CONTENT_DIR;
    return config;
}

// The engine or game is a local of the test body, so it is destroyed before TearDown runs and
// before `data` and `log` go. A new test has to keep that order if its engine writes into the
// folder.
struct ProgressTest : ::testing::Test
{
    test_support::TempDir data;
    engine::LogCapture log;

    // The log is cleared last, so lines written by the resets above it cannot reach tests that
    // compare the exact list of lines or count errors.
    void SetUp() override
    {
        engine::Log::SetStderrEnabled(false);
        engine::PlatformInfo::ClearOverride();
        GameController::ResetGameState();
        log.Clear();
    }
    // Tests override the platform in their bodies and may leave early on a failed ASSERT, so the
    // override is undone here and not at the end of those bodies.
    void TearDown() override
    {
        engine::PlatformInfo::ClearOverride();
        engine::Log::SetStderrEnabled(true);
    }

    // A load through a fresh store object; the answer, or nullopt when the callback never ran.
    static std::optional<bool> Load(GameProgressSyncSO& progress)
    {
        // The callback holds a reference to this local, so Load suits stores that answer before
        // LoadProgress returns. An answer arriving later would write to a variable that no longer
        // exists.
        std::optional<bool> answer;
        progress.LoadProgress([&answer](bool found) { answer = found; });
        return answer;
    }
    // The store's own information lines, without the engine's start-up lines.
    std::vector<std::string> ProgressLines() const
    {
        std::vector<std::string> lines;
        // rfind with start position 0 can match at index 0 alone, which makes it a prefix test:
        // "Progress saved:" passes, a line with the word further on does not.
        for (const auto& text : log.Texts(LogLevel::Info))
            if (text.rfind("Progress", 0) == 0) lines.push_back(text);
        return lines;
    }
    /// What a fresh store on the folder reads once the running store's background write has landed.
    std::string StoredOnDisk(std::string_view key = LocalGameProgressSync::key) const
    {
        // Reading while the background write is still running could show the old file. The write
        // needs no frames to finish, so sleeping here is enough; with no running store there is
        // nothing to wait for.
        if (auto* running = engine::SettingsStore::Current())
            while (running->BackgroundFlushInFlight())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return engine::SettingsStore(data.Path()).Get(key, "<none>");
    }
};

// Level index 1 and the Unset game type are the values left by the reset, so finding them
// afterwards shows that an empty answer was not applied to the game.
TEST_F(ProgressTest, AnEmptyStoreAnswersFalseAndLeavesTheGameState)
{
    test_support::HeadlessGame game(Config(data));
    GameProgressSyncSO progress;
    progress.Initialize();
    EXPECT_EQ(Load(progress), false);
    // An empty string means a load took place and found nothing, while nullopt means nothing has
    // been synced yet.
    EXPECT_EQ(progress.lastSyncSerializedProgress, std::optional<std::string>(""));
    EXPECT_EQ(GameController::GameType, GameController::GameTypeSelection::Unset);
    EXPECT_EQ(GameController::reachedCampaignLevelIndex, 1);
    EXPECT_EQ(ProgressLines(), (std::vector<std::string>{"Progress loading async...", "Progress loaded:\n"}));
}

TEST_F(ProgressTest, AStoredCampaignIsRestoredAndCountsAsUnchanged)
{
    test_support::HeadlessGame game(Config(data));
    engine::SettingsStore::Current()->Set("saved_state", storedCampaign);
    GameProgressSyncSO progress;
    progress.Initialize();
    EXPECT_TRUE(progress.DidProgressChangeSinceLastSaveTime()); // nothing synced yet
    EXPECT_EQ(Load(progress), true);
    EXPECT_EQ(GameController::GameType, GameController::GameTypeSelection::Campaign);
    EXPECT_EQ(GameController::PlayerFaction, Faction::Hussites);
    EXPECT_EQ(GameController::reachedCampaignLevelIndex, 3);
    EXPECT_EQ(GameController::acquiredSpells, std::vector<std::int32_t>{0});
    EXPECT_EQ(GameController::levelsWhereSpellsAlreadyAcquired, std::vector<std::int32_t>{1});
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Progress loaded:\n" + storedCampaign));
    EXPECT_FALSE(progress.DidProgressChangeSinceLastSaveTime());
    GameController::levelsWhereSpellsAlreadyAcquired.push_back(3);
    EXPECT_TRUE(progress.DidProgressChangeSinceLastSaveTime());
}

TEST_F(ProgressTest, ASaveLandsOnDiskWhileTheGameRunsAndASecondEngineOnTheFolderRestoresIt)
{
    const std::string saved = R"({"_pf":2,"_rcli":5,"_as":[2,0],"_lwsaa":[1,3]})";
    {
        test_support::HeadlessGame first(Config(data));
        engine::SettingsStore::Current()->Set("user", "jo");
        GameProgressSyncSO progress;
        progress.Initialize();
        GameController::PlayerFaction = Faction::Crusaders;
        GameController::reachedCampaignLevelIndex = 5;
        GameController::acquiredSpells = {2, 0};
        GameController::levelsWhereSpellsAlreadyAcquired = {1, 3};
        progress.SaveProgress();
        EXPECT_FALSE(progress.DidProgressChangeSinceLastSaveTime());
        EXPECT_EQ(ProgressLines(), std::vector<std::string>{"Progress saved:\n" + saved});
        // Written in the background: the frames go on and see it land.
        ASSERT_TRUE(first.StepUntil(
            [&progress] {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                return !progress.SaveInFlight();
            },
            10'000));
        EXPECT_FALSE(engine::SettingsStore::Current()->HasPendingChanges());
        EXPECT_EQ(StoredOnDisk(), saved);
    }
    GameController::ResetGameState();
    test_support::HeadlessGame second(Config(data));
    GameProgressSyncSO progress;
    progress.Initialize();
    EXPECT_EQ(Load(progress), true);
    EXPECT_EQ(GameController::PlayerFaction, Faction::Crusaders);
    EXPECT_EQ(GameController::reachedCampaignLevelIndex, 5);
    EXPECT_EQ(GameController::acquiredSpells, (std::vector<std::int32_t>{2, 0}));
    EXPECT_EQ(GameController::levelsWhereSpellsAlreadyAcquired, (std::vector<std::int32_t>{1, 3}));
    EXPECT_EQ(engine::SettingsStore::Current()->Get("user"), "jo");
}

TEST_F(ProgressTest, ClearingRemovesOnlyTheProgressAndForgetsTheLastSyncedText)
{
    test_support::HeadlessGame game(Config(data));
    auto* settings = engine::SettingsStore::Current();
    settings->Set("saved_state", storedCampaign);
    settings->Set("user", "jo");
    settings->Flush();
    GameProgressSyncSO progress;
    progress.Initialize();
    ASSERT_EQ(Load(progress), true);

    progress.ClearSavedProgress();
    EXPECT_FALSE(settings->Has("saved_state"));
    EXPECT_EQ(settings->Get("user"), "jo");
    EXPECT_EQ(StoredOnDisk(), "<none>");
    EXPECT_EQ(StoredOnDisk("user"), "jo");

    // A new campaign whose first won level gives the old campaign's very text is still saved.
    GameController::ResetGameState();
    GameController::GameType = GameController::GameTypeSelection::Campaign;
    GameController::PlayerFaction = Faction::Hussites;
    GameController::reachedCampaignLevelIndex = 3;
    GameController::acquiredSpells = {0};
    GameController::levelsWhereSpellsAlreadyAcquired = {1};
    EXPECT_TRUE(progress.DidProgressChangeSinceLastSaveTime());
    EXPECT_TRUE(progress.ShouldSaveOnLevelSelection(false));
    progress.SaveProgress();
    EXPECT_EQ(StoredOnDisk(), storedCampaign);

    GameController::ResetGameState();
    EXPECT_EQ(Load(progress), true);
    progress.ClearSavedProgress();
    EXPECT_EQ(Load(progress), false);
}

TEST_F(ProgressTest, ASaveBeforeTheStoreWasChosenChoosesItFirst)
{
    test_support::HeadlessGame game(Config(data));
    GameProgressSyncSO progress; // a scene started on its own: Home never ran Initialize
    GameController::PlayerFaction = Faction::Hussites;
    GameController::reachedCampaignLevelIndex = 2;
    // SaveProgress has to create the store itself here. Both spell lists are still empty from the
    // reset and are written as [] rather than left out.
    progress.SaveProgress();
    ASSERT_NE(progress.sync, nullptr);
    EXPECT_EQ(StoredOnDisk(), R"({"_pf":1,"_rcli":2,"_as":[],"_lwsaa":[]})");
    // The raw pointer only compares identity; `progress.sync` keeps ownership. A second Initialize
    // that built a new store would change the address.
    GameProgressSyncImplementation* chosen = progress.sync.get();
    progress.Initialize();
    EXPECT_EQ(progress.sync.get(), chosen); // chosen once per run, never replaced
}

TEST_F(ProgressTest, SimulatedValuesAreNeverSavedAndTheNextLoadEndsThem)
{
    test_support::HeadlessGame game(Config(data));
    engine::SettingsStore::Current()->Set("saved_state", storedCampaign);
    GameProgressSyncSO progress;
    progress.Initialize();

    GameController::ResetGameState(); // what a scene started on its own fills in
    GameController::enteredBattleLevelIndex = 2;
    GameController::reachedCampaignLevelIndex = 3;
    progress.SetRunningOnSimulatedValues(true);
    EXPECT_FALSE(progress.ShouldSaveOnLevelSelection(true));
    progress.SaveProgress();
    EXPECT_EQ(engine::SettingsStore::Current()->Get("saved_state"), storedCampaign);
    EXPECT_EQ(progress.lastSyncSerializedProgress, std::nullopt);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Progress not saved: the game state holds simulated values."));

    EXPECT_EQ(Load(progress), true);
    EXPECT_FALSE(progress.RunningOnSimulatedValues());
    GameController::reachedCampaignLevelIndex = 4;
    progress.SaveProgress();
    EXPECT_EQ(StoredOnDisk(), R"({"_pf":1,"_rcli":4,"_as":[0],"_lwsaa":[1]})");
}

TEST_F(ProgressTest, ABattleOnItsStandInValuesIsNeverSavedAndAResetEndsThem)
{
    test_support::HeadlessGame game(Config(data));
    engine::SettingsStore::Current()->Set("saved_state", storedCampaign);
    GameProgressSyncSO progress;
    progress.Initialize();

    // A battle started by itself, set up by its designer as a campaign battle, then won: the
    // Summary sees a faction and keeps the state, and the map would come next.
    BattleRules::ApplySimulatedValues({GameController::GameTypeSelection::Campaign, 1, Faction::Crusaders, {}});
    GameController::CampaignLevelWon(1, 9);
    EXPECT_TRUE(progress.RunningOnSimulatedValues());
    EXPECT_FALSE(progress.ShouldSaveOnLevelSelection(true));
    progress.SaveProgress();
    EXPECT_EQ(engine::SettingsStore::Current()->Get("saved_state"), storedCampaign);

    // Home resets the state on entry: whatever comes after is the player's own.
    GameController::ResetGameState();
    EXPECT_FALSE(progress.RunningOnSimulatedValues());
}

TEST_F(ProgressTest, ASaveTheDiskRefusesIsReportedAndTriedAgainOnTheNextCheck)
{
    test_support::HeadlessGame game(Config(data));
    GameProgressSyncSO progress;
    progress.Initialize();
    ASSERT_EQ(Load(progress), false);
    GameController::GameType = GameController::GameTypeSelection::Campaign;
    GameController::PlayerFaction = Faction::Hussites;
    GameController::reachedCampaignLevelIndex = 2;
    auto waitForLanding = [&] {
        return game.StepUntil(
            [&progress] {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                return !progress.SaveInFlight();
            },
            10'000);
    };

    // A file where the data folder was: no write can succeed, even for root (whom a read-only
    // folder does not stop).
    std::filesystem::remove_all(data.Path());
    std::ofstream(data.Path()) << "not a folder";
    ASSERT_TRUE(progress.ShouldSaveOnLevelSelection(false));
    progress.SaveProgress();
    const std::string text = R"({"_pf":1,"_rcli":2,"_as":[],"_lwsaa":[]})";
    EXPECT_EQ(ProgressLines().back(), "Progress saved:\n" + text) << "logged as ever";
    ASSERT_TRUE(waitForLanding());
    EXPECT_TRUE(progress.LastSaveFailed());
    EXPECT_TRUE(
        log.Contains(LogLevel::Warning, "Progress not kept: the store could not write it; the next save tries again."));
    // Not counted as synced: the map's next check saves again, though nothing changed.
    EXPECT_TRUE(progress.DidProgressChangeSinceLastSaveTime());

    std::filesystem::remove(data.Path());
    ASSERT_TRUE(progress.ShouldSaveOnLevelSelection(false));
    progress.SaveProgress();
    ASSERT_TRUE(waitForLanding());
    EXPECT_FALSE(progress.LastSaveFailed());
    EXPECT_FALSE(progress.DidProgressChangeSinceLastSaveTime());
    EXPECT_EQ(StoredOnDisk(), text);
}

TEST_F(ProgressTest, ContinuingFromHomeIsConsumedByTheFirstCheckOnArrival)
{
    test_support::HeadlessGame game(Config(data));
    engine::SettingsStore::Current()->Set("saved_state", storedCampaign);
    GameProgressSyncSO progress;
    progress.Initialize();
    ASSERT_EQ(Load(progress), true);
    GameController::continuedFromHome = true;

    // Arrival by Continue with nothing changed: no save, and the flag is gone all the same.
    EXPECT_FALSE(progress.ShouldSaveOnLevelSelection(true));
    // The check has a side effect: asking whether to save also clears the flag. Calling it twice
    // on one arrival can therefore give two different answers.
    EXPECT_FALSE(GameController::continuedFromHome);
    // The next level won after that is saved when the map comes back to the level panel.
    GameController::reachedCampaignLevelIndex = 4;
    // The state says level 4 while the last synced text says 3, and the flag no longer holds the
    // save back.
    EXPECT_TRUE(progress.ShouldSaveOnLevelSelection(true));

    // Arrival by Continue with a change pending: no save either, and consumed.
    GameController::continuedFromHome = true;
    // The previous check only answered and nobody called SaveProgress, so level 4 is still
    // unsaved. The answer is false because of the flag, not for lack of a change.
    EXPECT_FALSE(progress.ShouldSaveOnLevelSelection(true));
    EXPECT_FALSE(GameController::continuedFromHome);
}

TEST_F(ProgressTest, TheLevelPanelSavesOnlyAfterAWinAndOffThePhoneOnlyWhenLoggedIn)
{
    struct Case
    {
        engine::PlatformKind platform;
        // 1 is the starting level, so it means no win yet; 2 means the first level was won.
        std::int32_t reached;
        bool logged;
        bool save;
        bool cloudStore = false;
    };
    // The web build's store keeps a guest's progress in the browser, so only the plain cloud store
    // needs the login.
    const std::vector<Case> cases = {
        {engine::PlatformKind::Phone, 2, false, true},
        {engine::PlatformKind::Desktop, 2, false, true},
        {engine::PlatformKind::Phone, 1, true, false},
        {engine::PlatformKind::Web, 2, false, true},
        {engine::PlatformKind::Web, 2, true, true},
        {engine::PlatformKind::Web, 1, true, false},
        {engine::PlatformKind::Web, 2, false, false, true},
        {engine::PlatformKind::Web, 2, true, true, true},
        {engine::PlatformKind::Desktop, 2, false, false, true},
    };
    test_support::HeadlessEngine host; // the check itself touches no store
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(engine::PlatformKindName(c.platform)) + " reached " + std::to_string(c.reached) +
                     (c.logged ? " logged in" : " logged out") + (c.cloudStore ? ", cloud store" : ""));
        engine::PlatformInfo::OverrideKind(c.platform);
        GameProgressSyncSO progress;
        // A store set beforehand is used in place of the one the platform would give.
        if (c.cloudStore) progress.sync = std::make_unique<CloudGameProgressSync>();
        GameController::ResetGameState();
        GameController::reachedCampaignLevelIndex = c.reached;
        EXPECT_EQ(progress.ShouldSaveOnLevelSelection(c.logged), c.save);
    }
}

struct UnreadableText
{
    const char* what;
    std::string text;
};

// Every text the game could not have written: set aside, logged once, and read as nothing stored.
const UnreadableText kUnreadableTexts[] = {
    {"cut short", "{\"_pf\":1,\"_rcli\":3,\"_as\":[0"},
    {"a number beyond a double", R"({"_pf":1,"_rcli":1e400,"_as":[],"_lwsaa":[]})"},
    // Well typed, but no campaign the shipped content could have given (nine entries; levels 1, 3,
    // 5 and 7 grant a spell).
    {"no reached level", R"({"_pf":1,"_rcli":0,"_as":[],"_lwsaa":[]})"},
    {"beyond a finished campaign", R"({"_pf":1,"_rcli":10,"_as":[],"_lwsaa":[]})"},
    {"no side", R"({"_pf":3,"_rcli":2,"_as":[],"_lwsaa":[]})"},
    {"no such spell", R"({"_pf":2,"_rcli":4,"_as":[4],"_lwsaa":[1]})"},
    {"a level that grants no spell", R"({"_pf":2,"_rcli":4,"_as":[0],"_lwsaa":[2]})"},
    {"a huge text", R"({"_pf":1,"_rcli":2,"_as":[],"_lwsaa":[],"pad":")" + std::string(200'000, 'x') + "\"}"},
};

TEST_F(ProgressTest, AnUnreadableStoredTextIsKeptAsideLoggedAndReadsAsNothingStored)
{
    for (const auto& unreadable : kUnreadableTexts)
    {
        SCOPED_TRACE(unreadable.what);
        GameController::ResetGameState();
        log.Clear();
        {
            test_support::HeadlessGame game(Config(data));
            engine::SettingsStore::Current()->Set("saved_state", unreadable.text);
            GameProgressSyncSO progress;
            progress.Initialize();
            EXPECT_EQ(Load(progress), false);
            EXPECT_TRUE(progress.StoredProgressUnreadable());
            EXPECT_EQ(progress.lastSyncSerializedProgress, std::optional<std::string>(""));
            EXPECT_EQ(GameController::GameType, GameController::GameTypeSelection::Unset);
            EXPECT_EQ(GameController::reachedCampaignLevelIndex, 1);
            const auto errors = log.Texts(LogLevel::Error);
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_NE(errors[0].find("Stored progress cannot be read"), std::string::npos);
            // The text is named (a huge one by its start only).
            EXPECT_NE(errors[0].find(unreadable.text.substr(0, 100)), std::string::npos);
            EXPECT_LT(errors[0].size(), 1000u);
            // Set aside, the text is not met again: the next load finds nothing and nothing amiss.
            EXPECT_EQ(Load(progress), false);
            EXPECT_FALSE(progress.StoredProgressUnreadable());
        }
        EXPECT_EQ(StoredOnDisk("saved_state.corrupt"), unreadable.text);
        EXPECT_EQ(StoredOnDisk(), "<none>");
    }
}

TEST_F(ProgressTest, TheStoreIsChosenByPlatform)
{
    test_support::HeadlessGame game(Config(data));
    for (auto kind : {engine::PlatformKind::Phone, engine::PlatformKind::Desktop, engine::PlatformKind::DesignTool})
    {
        engine::PlatformInfo::OverrideKind(kind);
        auto store = GameProgressSyncImplementation::GetImplementationByPlatform();
        EXPECT_NE(dynamic_cast<LocalGameProgressSync*>(store.get()), nullptr) << engine::PlatformKindName(kind);
    }
    EXPECT_TRUE(log.Texts(LogLevel::Error).empty());

    // The web build keeps a guest's progress in the browser's settings; the cloud slot is for a
    // signed-in player (against a real server in the cloud store's own tests).
    engine::PlatformInfo::OverrideKind(engine::PlatformKind::Web);
    // The login flag is process-wide and decides where the web store reads and writes, so the
    // guest part has to start logged out.
    Zelvor::Network::RestAPI::ResetClientState();
    GameProgressSyncSO progress;
    progress.Initialize();
    EXPECT_NE(dynamic_cast<WebGameProgressSync*>(progress.sync.get()), nullptr);
    GameController::PlayerFaction = Faction::Crusaders;
    GameController::reachedCampaignLevelIndex = 2;
    progress.SaveProgress();
    // The guest's text lands under the same settings key that the local store uses.
    EXPECT_EQ(StoredOnDisk(), R"({"_pf":2,"_rcli":2,"_as":[],"_lwsaa":[]})");
    GameController::ResetGameState();
    EXPECT_EQ(Load(progress), true);
    EXPECT_EQ(GameController::reachedCampaignLevelIndex, 2);
    progress.ClearSavedProgress();
    EXPECT_EQ(Load(progress), false);
    EXPECT_TRUE(log.Texts(LogLevel::Error).empty());

    // A user logged in, but no client running: the cloud is asked, so the guest's text stays out of it.
    engine::SettingsStore::Current()->Set("saved_state", storedCampaign);
    Zelvor::Network::RestAPI::UserLogged = true;
    EXPECT_EQ(Load(progress), false);
    EXPECT_EQ(engine::SettingsStore::Current()->Get("saved_state"), storedCampaign);
    // Clears the login again for later tests, as the fixture does not do it. Only EXPECT checks
    // stand between setting the flag and this line, so a failed one does not skip it.
    Zelvor::Network::RestAPI::ResetClientState();
}

// Saving must get through without a store to write to, and the loss is reported as a warning.
TEST_F(ProgressTest, WithoutASettingsStoreNothingIsKeptAndLoadsAnswerFalse)
{
    test_support::HeadlessEngine host; // no data folder, so no settings store
    ASSERT_EQ(engine::SettingsStore::Current(), nullptr);
    GameProgressSyncSO progress;
    progress.Initialize();
    GameController::reachedCampaignLevelIndex = 2;
    progress.SaveProgress();
    EXPECT_EQ(Load(progress), false);
    EXPECT_FALSE(log.Texts(LogLevel::Warning).empty());
}

// --- designer fields

struct ProgressFieldsTest : ProgressTest
{
    test_support::TempDir content;

    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before a following Load opens it.
    void Write(const std::string& name, const std::string& text) const { std::ofstream(content / name) << text; }
};

TEST_F(ProgressFieldsTest, TheShippedFieldsLoad)
{
    test_support::HeadlessEngine host(Config(data));
    auto loaded = GameProgressSyncSO::Load("progress_sync.json");
    ASSERT_TRUE(loaded.has_value()) << ::testing::PrintToString(log.Texts(LogLevel::Error));
    EXPECT_FLOAT_EQ(loaded->saveVisualisationDuration, 1.5f);
    ASSERT_TRUE(loaded->savingProgressTemplate.has_value());
    EXPECT_EQ(loaded->savingProgressTemplate->RootCount(), 1u);
    // Loading the fields neither chooses a store nor marks anything as synced; that is left to
    // Initialize or the first save.
    EXPECT_EQ(loaded->sync, nullptr);
    EXPECT_EQ(loaded->lastSyncSerializedProgress, std::nullopt);
}

TEST_F(ProgressFieldsTest, BadFieldsAreRefusedWithTheFieldNamed)
{
    // A valid template fragment without outer braces, pasted into the cases that test the duration
    // so that the duration is their only fault.
    const std::string indicator =
        R"("savingProgressTemplate":{"objects":[{"name":"I","components":[{"type":"SavingProgressIndicator"}]}]})";
    struct Case
    {
        std::string text;
        std::string error; // empty when the file loads
    };
    // The limit is inclusive: 0.5 loads and 0.4 is refused. Errors are matched as substrings, so
    // an entry may give just the start of the message, down to the bare file name for the cut-off
    // file.
    const std::vector<Case> cases = {
        {"{\"saveVisualisationDuration\":0.5," + indicator + "}", ""},
        {"{\"saveVisualisationDuration\":0.4," + indicator + "}",
         "p.json: saveVisualisationDuration: is 0.4 but must be at least 0.5 seconds"},
        {"{\"saveVisualisationDuration\":-1," + indicator + "}", "p.json: saveVisualisationDuration: is -1"},
        {"{\"saveVisualisationDuration\":\"1\"," + indicator + "}",
         "p.json: saveVisualisationDuration: expected a number of seconds"},
        {"{" + indicator + "}", "p.json: saveVisualisationDuration: missing"},
        {R"({"saveVisualisationDuration":1})", "p.json: savingProgressTemplate: missing"},
        {R"({"saveVisualisationDuration":1,"savingProgressTemplate":{"objects":[{"name":"I"}]}})",
         "p.json: savingProgressTemplate: the root object must carry a SavingProgressIndicator"},
        {R"({"saveVisualisationDuration":1,"savingProgressTemplate":{"objects":[]}})",
         "p.json: savingProgressTemplate: expected \"objects\" with exactly one root object"},
        {"[1]", "p.json: (file): expected a JSON object"},
        {"{", "p.json"},
    };
    engine::EngineConfig config;
    config.contentDir = content.Path().string();
    test_support::HeadlessEngine host(config);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // One log serves the whole loop, and the check for exactly one error would otherwise count
        // those of earlier cases.
        log.Clear();
        Write("p.json", c.text);
        auto loaded = GameProgressSyncSO::Load("p.json");
        EXPECT_EQ(loaded.has_value(), c.error.empty());
        const auto errors = log.Texts(LogLevel::Error);
        if (c.error.empty())
        {
            EXPECT_TRUE(errors.empty());
            continue;
        }
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
    }
}

TEST_F(ProgressFieldsTest, TheRunsInstanceComesFromTheConfiguration)
{
    test_support::HeadlessEngine host(Config(data));
    // The shared instance outlives a single test, so one built under another configuration is
    // dropped first, and this one is dropped at the end.
    GameProgressSyncSO::ResetShared();
    GameProgressSyncSO* shared = GameProgressSyncSO::Shared();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(GameProgressSyncSO::Shared(), shared);
    EXPECT_FLOAT_EQ(shared->saveVisualisationDuration, 1.5f);
    GameProgressSyncSO::ResetShared();
}

// --- the saving indicator

TEST_F(ProgressTest, TheSavingIndicatorFadesInHoldsFadesOutAndGoes)
{
    test_support::HeadlessGame game(Config(data));
    auto loaded = GameProgressSyncSO::Load("progress_sync.json");
    ASSERT_TRUE(loaded.has_value());
    GameProgressSyncSO& progress = *loaded;
    progress.saveVisualisationDuration = 1.0f;
    const auto background = game.PixelAt(640, 360);

    progress.ShowHideSavingVisual();
    engine::GameObject* overlay = game.world().Find("SavingProgressIndicator");
    ASSERT_NE(overlay, nullptr);
    // The handle turns false once the object is destroyed, which the raw `overlay` and `group`
    // pointers cannot show. It is therefore tested before `group` is read in the loop.
    engine::Handle<engine::GameObject> handle(overlay);
    auto* group = overlay->GetComponent<engine::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(overlay->GetComponent<SavingProgressIndicator>()->gameProgressSync, &progress);

    // Sampled at frame ends, 1/60 s a frame: fade-in 0..0.25 s OutCubic, hold, fade-out 0.75..1 s.
    struct Sample
    {
        int frame;
        float low;
        float high;
    };
    // Frame 8 is 0.133 s, or 0.533 of the fade-in; OutCubic gives 1 - 0.467³ ≈ 0.90, inside 0.8 to
    // 0.99. Frame 40 is 0.667 s, well within the hold. Frames must ascend, because the loop steps
    // by the difference from the previous sample.
    const std::vector<Sample> samples = {
        {1, 0.0f, 0.2f},  {8, 0.8f, 0.99f}, {17, 0.99f, 1.0f}, {40, 1.0f, 1.0f},
        {46, 1.0f, 1.0f}, {53, 0.3f, 0.8f}, {59, 0.0f, 0.1f},
    };
    int frame = 0;
    for (const Sample& s : samples)
    {
        game.StepFrames(s.frame - frame);
        frame = s.frame;
        ASSERT_TRUE(handle) << "gone at frame " << frame;
        EXPECT_GE(group->alpha, s.low) << "frame " << frame;
        EXPECT_LE(group->alpha, s.high) << "frame " << frame;
        if (s.frame == 40)
        {
            EXPECT_NE(game.PixelAt(640, 360), background) << "the picture is drawn while held";
            game.SaveFrame((data / "saving_indicator.png").string());
        }
    }
    // Five more frames reach 64, about 1.07 s, just past the one-second duration, when the object
    // must be gone and not merely transparent.
    game.StepFrames(64 - frame);
    EXPECT_FALSE(handle);
    EXPECT_EQ(game.world().Find("SavingProgressIndicator"), nullptr);
}

// A store whose write ends when the test says so.
class SlowStore : public GameProgressSyncImplementation
{
  public:
    explicit SlowStore(const bool& writing) : writing_(writing) {}
    void SaveSerializedProgress(const std::string&) override {}
    // Answers during the call, with the empty text that stands for nothing stored.
    void LoadSerializedProgress(LoadCallback callback) override { callback(""); }
    void ClearSavedProgress() override {}
    bool SaveInFlight() override { return writing_; }

  private:
    // Refers to the test's own variable, so changing that changes the next SaveInFlight answer.
    // The variable has to live as long as the store is being asked.
    const bool& writing_;
};

TEST_F(ProgressTest, TheSavingIndicatorStaysUntilTheSaveHasLanded)
{
    test_support::HeadlessGame game(Config(data));
    auto loaded = GameProgressSyncSO::Load("progress_sync.json");
    ASSERT_TRUE(loaded.has_value());
    GameProgressSyncSO& progress = *loaded;
    progress.saveVisualisationDuration = 1.0f;
    bool writing = true;
    // The store is put in place before the indicator appears, so the indicator waits on this one
    // and not on a store chosen by platform.
    progress.sync = std::make_unique<SlowStore>(writing);

    progress.ShowHideSavingVisual();
    engine::Handle<engine::GameObject> overlay(game.world().Find("SavingProgressIndicator"));
    ASSERT_TRUE(overlay);
    // Three times the set duration: without the wait for the save, the indicator would have gone
    // after about one second.
    game.StepSeconds(3.0);
    ASSERT_TRUE(overlay) << "gone while the save was still being written";
    EXPECT_EQ(overlay->GetComponent<engine::CanvasGroup>()->alpha, 1.0f);

    writing = false;
    // The fade-out takes a quarter of the duration, 0.25 s, and starts only now. After 0.2 s it is
    // still under way; another 0.2 s makes 0.4 s and the object is gone.
    game.StepSeconds(0.2);
    ASSERT_TRUE(overlay) << "it fades out first";
    EXPECT_LT(overlay->GetComponent<engine::CanvasGroup>()->alpha, 1.0f);
    game.StepSeconds(0.2);
    EXPECT_FALSE(overlay);
}

} // namespace
