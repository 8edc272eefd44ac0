/*
 * Checks the music player against an audio system that is really mixing: which track plays,
 * whether it restarts, how fades run and what survives a scene load. The fixture writes four short
 * tones, loads them as a tracklist and registers two scenes that each build a player. Every
 * fixture test therefore begins in the first scene with track 0 already playing. Tests reach the
 * player through its static instance, so they follow whichever player is current. The last test
 * stands apart and loads the real tracklist with no scene.
 */
#include "engine/audio/audio_source.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/game_object.hpp"
#include "engine/log/log.hpp"
#include "tests/support/headless_game.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/support/wav_tone.hpp"
#include "toolkit/audio_src_extensions.hpp"
#include "toolkit/music.hpp"

#include <gtest/gtest.h>
#include <memory>

using namespace engine;

namespace {

constexpr float kInitialVolume = 0.8f;

// Two scenes that each place a music player, as the Home and Campaign scenes do.
struct MusicTest : ::testing::Test
{
    test_support::HeadlessGame game;
    test_support::TempDir dir;
    std::shared_ptr<MusicTracklistSO> tracklist = std::make_shared<MusicTracklistSO>();
    // Lets a test prove that the second scene did build a rival player, and that the first did not
    // survive merely for lack of one.
    int playersBuilt = 0;

    void SetUp() override
    {
        // Some tests provoke errors on purpose, so the log is kept off stderr. The switch is
        // static and outlives the fixture, which is why TearDown turns it back on.
        Log::SetStderrEnabled(false);
        // A fatal failure here makes gtest skip the test body, so no test goes on without a
        // working mixer.
        ASSERT_TRUE(game.subsystems().audio && game.subsystems().audio->IsMixing());
        for (const char* name : {"home.wav", "battle.wav", "success.wav", "failure.wav"})
        {
            test_support::WriteToneWav(dir / name, 4.0);
            // The order matters, because a track's enum value picks its entry: Home is entry 0 and
            // Battle entry 1.
            tracklist->tracks.push_back(AudioClip::Load((dir / name).string()));
        }
        for (const char* scene : {"1 Home", "2 Campaign"})
            game.scenes().Register(scene, [this](World& world) { BuildPlayer(world); });
        game.scenes().LoadNow(0);
        // One frame lets the new player start track 0 before the test body runs.
        game.StepFrames(1);
    }
    void TearDown() override { Log::SetStderrEnabled(true); }

    void BuildPlayer(World& world)
    {
        ++playersBuilt;
        GameObject& object = world.CreateObject("Music");
        // The volume is set before the Music component is added, so that the player finds this
        // value as its initial volume and later returns to it.
        object.AddComponent<AudioSource>().SetVolume(kInitialVolume);
        object.GetComponent<AudioSource>()->loop = true;
        Music& music = object.AddComponent<Music>();
        // These fields are filled in before the next frame, in time for the player's start.
        music.tracklist = tracklist;
        music.playTrack0OnStart = true;
    }
    Music& Player() { return *Music::instance; }
    AudioSource& Source() { return *Player().audioSource(); }
};

TEST_F(MusicTest, TheFirstPlayerSurvivesSceneLoadsAndKeepsItsTrackPlaying)
{
    ASSERT_TRUE(Music::instance);
    Music* first = Music::instance.Get();
    EXPECT_EQ(first->CurrentTrack(), MusicTrack::Home) << "track 0 on start";
    EXPECT_FLOAT_EQ(first->initialVolume(), kInitialVolume);
    game.StepSeconds(1.0);
    const float before = Source().time();
    // Asking for the track that is already playing must not rewind it. The position was noted just
    // before, so a restart here or during the load would show as a smaller time.
    first->PlayMusicTrack(MusicTrack::Home);
    game.scenes().LoadScene("2 Campaign");
    // Gives the load time to happen and the second player time to remove itself.
    game.StepFrames(2);
    EXPECT_EQ(playersBuilt, 2);
    EXPECT_EQ(Music::instance.Get(), first) << "the later player destroyed itself";
    EXPECT_EQ(game.world().FindObjectsOfType<Music>().size(), 1u);
    first->PlayMusicTrack(MusicTrack::Home);
    EXPECT_TRUE(Source().IsPlaying());
    EXPECT_GT(Source().time(), before) << "no restart across the load";
    EXPECT_EQ(Source().clip, tracklist->tracks[0]);
}

TEST_F(MusicTest, AnotherTrackStartsFromTheBeginning)
{
    game.StepSeconds(0.5);
    Player().PlayMusicTrack(MusicTrack::Battle, false);
    EXPECT_EQ(Player().CurrentTrack(), MusicTrack::Battle);
    EXPECT_EQ(Source().clip, tracklist->tracks[1]);
    // No frame has been stepped since the request, so the position is exactly 0. The false
    // argument also overrides the looping that the fixture set.
    EXPECT_EQ(Source().time(), 0.0f);
    EXPECT_FALSE(Source().loop);
}

TEST_F(MusicTest, FadeOutFollowsTheSmoothStepOnGameTimeAndStops)
{
    Player().StopWithFadeOut(0.5f);
    EXPECT_FLOAT_EQ(Source().volume(), kInitialVolume);
    // 15 frames are 0.25 s, half of the fade. The smooth step at 0.5 is 3 * 0.25 - 2 * 0.125 =
    // 0.5, so the volume is 0.4.
    game.StepFrames(15);
    EXPECT_NEAR(Source().volume(), kInitialVolume * 0.5f, 1e-4f);
    game.time().timeScale = 0.0f;
    // These 30 frames would finish the fade if it ran on real time.
    game.StepFrames(30);
    EXPECT_NEAR(Source().volume(), kInitialVolume * 0.5f, 1e-4f) << "paused game time holds the fade";
    EXPECT_TRUE(Source().IsPlaying());
    game.time().timeScale = 1.0f;
    // The fade's 0.5 s is 30 frames. With the 15 already counted this makes 31, one past the end.
    game.StepFrames(16);
    EXPECT_FALSE(Source().IsPlaying());
    EXPECT_EQ(Player().CurrentTrack(), MusicTrack::None);
}

TEST_F(MusicTest, ATrackRequestedDuringAFadeStopsIt)
{
    Player().StopWithFadeOut();
    game.StepFrames(10);
    const float reached = Source().volume();
    ASSERT_LT(reached, kInitialVolume);
    Player().PlayMusicTrack(MusicTrack::Home);
    // A fade that was still running would lower the volume over these 60 frames, so an unchanged
    // value shows that it was cancelled.
    game.StepFrames(60);
    EXPECT_FLOAT_EQ(Source().volume(), reached) << "the same track plays on at the volume the fade reached";
    EXPECT_EQ(Player().CurrentTrack(), MusicTrack::Home);
    EXPECT_TRUE(Source().IsPlaying());

    Player().StopWithFadeOut();
    game.StepFrames(10);
    // A different track takes the other path: the volume goes back to its initial value at once,
    // and the cancelled fade must not pull it down afterwards.
    Player().PlayMusicTrack(MusicTrack::SummaryFailure);
    EXPECT_FLOAT_EQ(Source().volume(), kInitialVolume) << "a new track starts at full volume";
    game.StepFrames(60);
    EXPECT_FLOAT_EQ(Source().volume(), kInitialVolume);
    EXPECT_EQ(Player().CurrentTrack(), MusicTrack::SummaryFailure);
}

TEST_F(MusicTest, ATrackOutsideTheListIsAnErrorThatChangesNothing)
{
    LogCapture log;
    Player().PlayMusicTrack(MusicTrack::None);
    // The list has four entries, so 7 lies past its end. Each bad request must log one error and
    // leave the current track playing.
    Player().PlayMusicTrack(static_cast<MusicTrack>(7));
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 2u);
    EXPECT_EQ(Player().CurrentTrack(), MusicTrack::Home);
    EXPECT_TRUE(Source().IsPlaying());
}

TEST_F(MusicTest, StopClearsTheTrackSoTheSameTrackStartsAgain)
{
    Player().Stop();
    EXPECT_EQ(Player().CurrentTrack(), MusicTrack::None);
    EXPECT_FALSE(Source().IsPlaying());
    // A request for the current track does not start it again, so this one works only because Stop
    // cleared the current track.
    Player().PlayMusicTrack(MusicTrack::Home);
    EXPECT_TRUE(Source().IsPlaying());
}

TEST_F(MusicTest, TracklistIsPaddedOrTrimmedToFourEntries)
{
    MusicTracklistSO list;
    // An empty list grows to four entries here, and one of six is cut to four below.
    list.ReinitializeTracksList();
    EXPECT_EQ(list.tracks.size(), 4u);
    list.tracks.resize(6, tracklist->tracks[0]);
    list.ReinitializeTracksList();
    EXPECT_EQ(list.tracks.size(), 4u);
    EXPECT_EQ(MusicTracklistSO::AudioClipsToDefine(), 4);
}

TEST_F(MusicTest, AnAudioSourceFadeRestoresItsVolumeAtTheEnd)
{
    GameObject& object = game.world().CreateObject("hustle");
    auto& source = object.AddComponent<AudioSource>();
    source.clip = tracklist->tracks[1];
    source.SetVolume(0.6f);
    source.Play();
    AudioSrcExtensions::StopWithFadeOut(source, 0.5f, source);
    game.StepFrames(15);
    // Halfway through the fade the factor is 0.5, so 0.6 becomes 0.3.
    EXPECT_NEAR(source.volume(), 0.3f, 1e-4f);
    game.StepFrames(16);
    EXPECT_FALSE(source.IsPlaying());
    // The volume comes back once the source has stopped, so the next sound played on it is not
    // silent.
    EXPECT_FLOAT_EQ(source.volume(), 0.6f);
}

TEST(MusicTracklistLoad, ReadsTheShippedTracklist)
{
    // Only the content folder is set and no subsystems are added, so the clips have to load
    // without an audio system.
    test_support::HeadlessEngine host([] {
        EngineConfig config;
        config.contentDir = CHALICE_CONTENT_DIR;
        return config;
    }());
    const auto list = MusicTracklistSO::Load("music_tracklist.json");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->tracks.size(), 4u);
    for (const AudioClip& track : list->tracks)
    {
        EXPECT_TRUE(track);
        // A length above one second rules out a clip that opened but holds next to no sound.
        EXPECT_GT(track.length(), 1.0f) << track.path();
    }
}

} // namespace
