// The data-folder services as the engine owns them: one shared settings store, reached through
// Current(), that several owners write without losing each other's keys.
#include "engine/core/engine.hpp"
#include "engine/platform/analytics.hpp"
#include "engine/platform/standard_subsystems.hpp"
#include "engine/platform/url_opener.hpp"
#include "engine/store/credential_store.hpp"
#include "engine/store/settings_store.hpp"
#include "tests/support/headless_game.hpp"
#include "tests/support/temp_dir.hpp"

#include <gtest/gtest.h>

using namespace engine;

namespace {

/// Writes one key of its own in Start and flushes, as the progress store and the login overlay do.
class KeyOwner : public Component
{
  public:
    // Both fields are filled in after AddComponent returns. That works because Start runs later,
    // when frames are stepped.
    std::string key;
    std::string value;

  protected:
    void Start() override
    {
        SettingsStore* store = SettingsStore::Current();
        // A failed ASSERT returns from Start alone, which prevents the null dereference below but
        // lets the test body carry on.
        ASSERT_NE(store, nullptr);
        store->Set(key, value);
        EXPECT_TRUE(store->Flush());
    }
};

// Sets the data folder and leaves the rest of the configuration at its defaults. The TempDir must
// outlive the game built from it.
EngineConfig WithData(const test_support::TempDir& dir)
{
    EngineConfig config;
    config.dataDir = dir.Path().string();
    return config;
}

TEST(EngineServices, TwoOwnersOfTheSharedStoreKeepEachOthersKeysAcrossAReload)
{
    test_support::TempDir dir;
    {
        test_support::HeadlessGame game(WithData(dir));
        auto& progress = game.world().CreateObject("Progress").AddComponent<KeyOwner>();
        progress.key = "saved_state";
        progress.value = "{\"level\":3}";
        auto& overlay = game.world().CreateObject("Overlay").AddComponent<KeyOwner>();
        overlay.key = "user";
        overlay.value = "jo";
        // Stepping runs Start on both components, so each sets its key in the shared store and
        // flushes in turn.
        game.StepFrames(2);
        EXPECT_EQ(SettingsStore::Current()->FilePath().parent_path(), dir.Path());
    }
    // Opened after the game is gone, so the values can come from disk alone and not from the
    // engine's own store.
    SettingsStore reloaded(dir.Path());
    EXPECT_EQ(reloaded.Get("saved_state"), "{\"level\":3}");
    EXPECT_EQ(reloaded.Get("user"), "jo");
}

TEST(EngineServices, SeparateStoresOnOneFolderMergeTheirChangesOnFlush)
{
    test_support::TempDir dir;
    {
        SettingsStore seed(dir.Path());
        seed.Set("old", "kept");
        seed.Set("gone", "soon");
        ASSERT_TRUE(seed.Flush());
    }
    // Both stores load before either flushes, so each knows just "old" and "gone". The second
    // flush must therefore add "user", remove "gone" and still keep the "saved_state" that the
    // first one wrote.
    SettingsStore first(dir.Path());
    SettingsStore second(dir.Path());
    first.Set("saved_state", "a");
    second.Set("user", "b");
    second.Delete("gone");
    ASSERT_TRUE(first.Flush());
    ASSERT_TRUE(second.Flush());
    EXPECT_EQ(second.Get("saved_state"), "a") << "a flush brings in what others flushed";

    SettingsStore reloaded(dir.Path());
    EXPECT_EQ(reloaded.Get("saved_state"), "a");
    EXPECT_EQ(reloaded.Get("user"), "b");
    EXPECT_EQ(reloaded.Get("old"), "kept");
    // The first store had loaded "gone" too, but its flush must not bring the key back, nor may
    // the second store's deletion be lost in the merge.
    EXPECT_FALSE(reloaded.Has("gone"));
}

TEST(EngineServices, AreReachedThroughCurrentAndLiveInTheDataFolder)
{
    // Checked before a game exists; it would fail if an engine from an earlier test had left its
    // pointer behind.
    EXPECT_EQ(SettingsStore::Current(), nullptr) << "no engine, no services";
    EXPECT_EQ(UrlOpener::Current(), nullptr);
    test_support::TempDir dir;
    {
        test_support::HeadlessGame game(WithData(dir));
        // These three stop the test on null, because the checks below dereference the same
        // pointers.
        ASSERT_NE(CredentialStore::Current(), nullptr);
        ASSERT_NE(AnalyticsSink::Current(), nullptr);
        ASSERT_NE(UrlOpener::Current(), nullptr);
        EXPECT_EQ(SettingsStore::Current(), game.subsystems().settings);
        EXPECT_EQ(CredentialStore::Current()->Folder().parent_path(), dir.Path());
        EXPECT_EQ(AnalyticsSink::Current()->FilePath().parent_path(), dir.Path());
        EXPECT_EQ(UrlOpener::Current()->GetMode(), UrlOpener::Mode::Record) << "headless runs never launch a browser";
        EXPECT_TRUE(CredentialStore::Current()->Set("password", "s3cret"));
        // In Record mode Open succeeds by noting the address, which is what the count below reads.
        EXPECT_TRUE(UrlOpener::Current()->Open("https://example.org/"));
        EXPECT_EQ(UrlOpener::Current()->Opened().size(), 1u);
    }
    // A separate store on the same folder finds the secret after shutdown, so Set through
    // Current() reached the disk.
    EXPECT_EQ(CredentialStore(dir.Path()).Get("password"), "s3cret");
}

TEST(EngineServices, AHeadlessRunWithoutADataFolderKeepsNoFiles)
{
    test_support::HeadlessGame game;
    EXPECT_EQ(SettingsStore::Current(), nullptr);
    EXPECT_EQ(CredentialStore::Current(), nullptr);
    EXPECT_EQ(AnalyticsSink::Current(), nullptr);
    // The opener is present even without a data folder, while the three services that write files
    // are not created.
    EXPECT_NE(UrlOpener::Current(), nullptr);
}

} // namespace
