/*
 * Checks how a sound database plays clips on an audio source, and that the shipped database file
 * loads completely. The fixture writes two one-second tones to a temporary directory, loads them
 * as clips and adds a source to a running headless game. The tests then tell exclusive playback,
 * which replaces the source's clip, from one-shots, which are counted beside it. The random fight
 * steps are compared draw by draw with a hand-written copy of their rule, so both must use the
 * shared random generator in the same order.
 */
#include "engine/audio/audio_source.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/random.hpp"
#include "tests/support/headless_game.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/support/wav_tone.hpp"
#include "toolkit/sound_database_so.hpp"

#include <gtest/gtest.h>

using namespace engine;

namespace {

struct SoundDatabaseTest : ::testing::Test
{
    test_support::HeadlessGame game;
    test_support::TempDir dir;
    SoundDatabaseSO db;
    AudioSource* source = nullptr;
    AudioClip a;
    AudioClip b;

    void SetUp() override
    {
        // A fatal failure in SetUp skips the test body, so no test runs against a missing or
        // silent audio system.
        ASSERT_TRUE(game.subsystems().audio && game.subsystems().audio->IsMixing());
        test_support::WriteToneWav(dir / "a.wav", 1.0);
        test_support::WriteToneWav(dir / "b.wav", 1.0, 22050, 0.5, 660.0);
        a = AudioClip::Load((dir / "a.wav").string());
        b = AudioClip::Load((dir / "b.wav").string());
        source = &game.world().CreateObject("speaker").AddComponent<AudioSource>();
        game.StepFrames(1);
    }
};

TEST_F(SoundDatabaseTest, ExclusivePlayCutsTheLastOffAndOneShotsOverlap)
{
    db.uiClick = a;
    db.PlayUIClick(*source);
    EXPECT_EQ(source->clip, a);
    EXPECT_TRUE(source->IsPlaying());
    db.Play(*source, b);
    EXPECT_EQ(source->ActiveOneShots(), 1);
    EXPECT_EQ(source->clip, a) << "a one-shot leaves the source's own clip playing";
    // Six frames are 0.1 seconds. Both one-second sounds are still playing, so the exclusive play
    // below really has something to stop.
    game.StepFrames(6);
    EXPECT_NEAR(source->time(), 0.1f, 1e-3f);

    db.PlayExclusive(*source, b);
    EXPECT_EQ(source->clip, b);
    EXPECT_EQ(source->time(), 0.0f);
    EXPECT_EQ(source->ActiveOneShots(), 0) << "exclusive play stops everything first";

    game.StepFrames(6);
    db.PlayExclusive(*source, AudioClip{});
    db.Play(*source, AudioClip{});
    EXPECT_EQ(source->clip, b) << "an empty clip leaves the source untouched";
    EXPECT_TRUE(source->IsPlaying());
    // The time has run on from the exclusive play of b, so the empty clips neither restarted nor
    // stopped it.
    EXPECT_NEAR(source->time(), 0.1f, 1e-3f);
    EXPECT_EQ(source->ActiveOneShots(), 0);
}

TEST_F(SoundDatabaseTest, FightStepsRepeatOnlyAfterFiveDrawsOfTheLastOne)
{
    db.fightSteps = {a, b};
    constexpr int kPlays = 4000;
    constexpr std::uint32_t kSeed = 1234;
    Random::Seed(kSeed);
    std::vector<int> played;
    for (int i = 0; i < kPlays; ++i)
    {
        db.PlayRandomFightStep(*source);
        // With two clips in the list, the last played one identifies the index that was drawn.
        played.push_back(db.lastPlayedFightStep == a ? 0 : 1);
    }
    EXPECT_EQ(source->ActiveOneShots(), kPlays) << "every step is a one-shot";

    // The same seed through the rule by hand: redraw while it repeats, five draws at most.
    Random::Seed(kSeed);
    // Matches neither index, so the first play is never redrawn, just as the database starts
    // without a last played step.
    int last = -1;
    int repeats = 0;
    for (int i = 0; i < kPlays; ++i)
    {
        int drawn = Random::Range(0, 2);
        // One draw before the loop and up to four in it. A different number of draws would shift
        // the random sequence and break the comparison from that play on.
        for (int draw = 1; draw < 5 && drawn == last; ++draw)
            drawn = Random::Range(0, 2);
        ASSERT_EQ(played[static_cast<std::size_t>(i)], drawn) << "play " << i;
        repeats += drawn == last ? 1 : 0;
        last = drawn;
    }
    // A repeat needs five draws of the last clip in a row: 1 / 32 of the plays.
    EXPECT_GT(repeats, kPlays / 32 / 2);
    EXPECT_LT(repeats, kPlays / 32 * 2);
}

TEST_F(SoundDatabaseTest, ASingleFightStepPlaysEveryTimeAndAnEmptyListNever)
{
    db.PlayRandomFightStep(*source);
    EXPECT_EQ(source->ActiveOneShots(), 0);
    // With one entry a repeat cannot be avoided, so the rule against repeats has to give way
    // instead of skipping the sound.
    db.fightSteps = {b};
    for (int i = 0; i < 3; ++i)
        db.PlayRandomFightStep(*source);
    EXPECT_EQ(source->ActiveOneShots(), 3);
    EXPECT_EQ(db.lastPlayedFightStep, b);
}

TEST(SoundDatabaseLoad, ReadsEveryClipOfTheShippedDatabase)
{
    // The lambda is called on the spot, so the content directory is set before the engine is
    // constructed.
    test_support::HeadlessEngine host([] {
        EngineConfig config;
        config.contentDir = CHALICE_CONTENT_DIR;
        return config;
    }());
    const auto db = SoundDatabaseSO::Load("sound_database.json");
    ASSERT_TRUE(db);
    for (const AudioClip* clip :
         {&db->uiClick, &db->battleHustle, &db->cardPicked, &db->cardPlayed, &db->cardRevealed, &db->spellPlayed,
          &db->spellPurchased, &db->moraleBoostCardRevealed, &db->moraleNeutralCardRevealed,
          &db->moraleDecreaseCardRevealed, &db->fightSwordsDrawn, &db->fightEndedAsDrawGame, &db->fightEndedWithSuccess,
          &db->fightEndedWithFailure})
    {
        EXPECT_TRUE(*clip);
        EXPECT_GT(clip->length(), 0.0f) << clip->path();
    }
    EXPECT_EQ(db->fightSteps.size(), 4u);
    EXPECT_FALSE(db->lastPlayedFightStep);
    // A missing file gives an empty result that the caller has to test for.
    EXPECT_FALSE(SoundDatabaseSO::Load("no_such_database.json"));
}

} // namespace
