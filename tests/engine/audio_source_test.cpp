#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_file_length.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/game_object.hpp"
#include "engine/log/log.hpp"
#include "tests/support/headless_engine.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/support/wav_tone.hpp"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <vector>

using namespace engine;
using test_support::HeadlessEngine;

namespace {

/// The pages of an Ogg Vorbis stream that give its length: the identification header and a last
/// page with the granule position (no audio, so only the length can be read from it).
void WriteOggHeaders(const std::filesystem::path& path, std::uint32_t rate, std::uint64_t samples)
{
    std::ofstream out(path, std::ios::binary);
    // Writes one page: the marker, version and flag bytes, the granule position lowest byte first,
    // twelve zero bytes, a segment count of 1, that segment's length and the body. The length is a
    // single byte, and 255 would mean that the packet continues, so a body must stay below 255
    // bytes; the ones used here have 20 to 40.
    auto page = [&](std::uint64_t granule, const std::vector<unsigned char>& body) {
        out.write("OggS", 4);
        out.put(0);
        out.put(0);
        for (int i = 0; i < 8; ++i)
            out.put(static_cast<char>((granule >> (8 * i)) & 0xff));
        for (int i = 0; i < 12; ++i)
            out.put(0); // serial, sequence, checksum
        out.put(1);
        out.put(static_cast<char>(body.size()));
        out.write(reinterpret_cast<const char*>(body.data()), static_cast<std::streamsize>(body.size()));
    };
    std::vector<unsigned char> id{1, 'v', 'o', 'r', 'b', 'i', 's', 0, 0, 0, 0, 2};
    // The rate starts at byte 12, after the packet type, the codec name, four version bytes and
    // the channel count. It goes lowest byte first: 48000 is 0xBB80, so 0x80 comes before 0xBB.
    for (int i = 0; i < 4; ++i)
        id.push_back(static_cast<unsigned char>((rate >> (8 * i)) & 0xff));
    id.resize(30, 0);
    page(0, id);
    // A reader that stopped at this page would report half the length, 1.75 seconds for music.ogg
    // instead of 3.5.
    page(samples / 2, std::vector<unsigned char>(40, 7));
    page(samples, std::vector<unsigned char>(40, 9));
    // An all-ones position means in Ogg that no packet ends on the page, so a reader looking for
    // the last position has to pass over this page and use the one before it.
    page(~std::uint64_t{0}, std::vector<unsigned char>(20, 3));
}

TEST(AudioFileLength, ReadsWavAndOggHeaders)
{
    test_support::TempDir dir;
    test_support::WriteToneWav(dir / "tone.wav", 0.75, 22050);
    test_support::WriteToneWav(dir / "cd.wav", 1.5, 44100);
    // 168000 samples at 48000 per second give the 3.5 seconds expected below.
    WriteOggHeaders(dir / "music.ogg", 48000, 48000 * 3 + 24000);
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before it is read.
    std::ofstream(dir / "text.wav") << "RIFF but nothing else";
    std::ofstream(dir / "notes.txt") << "hello";

    EXPECT_NEAR(*ReadAudioFileLength((dir / "tone.wav").string()), 0.75, 1e-4);
    EXPECT_NEAR(*ReadAudioFileLength((dir / "cd.wav").string()), 1.5, 1e-4);
    EXPECT_NEAR(*ReadAudioFileLength((dir / "music.ogg").string()), 3.5, 1e-9);
    // The text begins with the right four letters, so a match on the marker alone must not count
    // as a length.
    EXPECT_FALSE(ReadAudioFileLength((dir / "text.wav").string()));
    EXPECT_FALSE(ReadAudioFileLength((dir / "notes.txt").string()));
    EXPECT_FALSE(ReadAudioFileLength((dir / "absent.wav").string()));
}

/// How sound is produced in a test: no audio system at all, or one mixing into SDL's silent driver.
enum class Output
{
    None,
    SilentDriver
};

// GoogleTest finds this overload through the parameter's type and uses it to show the value in
// failure messages.
void PrintTo(Output output, std::ostream* out)
{
    *out << (output == Output::None ? "NoOutput" : "SilentDriver");
}

class AudioSourceTest : public ::testing::TestWithParam<Output>
{
  protected:
    void SetUp() override
    {
        // The master volume is shared by the whole process, so a value left by an earlier test
        // would carry over without this reset.
        AudioSystem::SetMasterVolume(1.0f);
        if (GetParam() == Output::SilentDriver)
        {
            // The system is added before the clips are loaded and the source is created, so both
            // meet it from the start.
            system = &headless.engine().AddSubsystem<AudioSystem>(headless.engine().config());
            // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use
            // the clips and the source without checking them again.
            ASSERT_TRUE(system->IsMixing());
        }
        test_support::WriteToneWav(dir / "half.wav", 0.5);
        test_support::WriteToneWav(dir / "quarter.wav", 0.25);
        half = AudioClip::Load((dir / "half.wav").string());
        quarter = AudioClip::Load((dir / "quarter.wav").string());
        ASSERT_TRUE(half);
        ASSERT_TRUE(quarter);
        source = &headless.world().CreateObject("speaker").AddComponent<AudioSource>();
        source->clip = half;
        // This frame passes before anything plays, so the frame counts in the tests start at their
        // own Play call.
        headless.StepFrames(1);
    }

    // Members are destroyed in reverse order: the clips go first, then the engine, and the
    // directory with the files last.
    test_support::TempDir dir;
    HeadlessEngine headless;
    // Stays null for Output::None, so tests must check it before asking for voice counts.
    AudioSystem* system = nullptr;
    AudioClip half;
    AudioClip quarter;
    AudioSource* source = nullptr;
};

TEST_P(AudioSourceTest, ClipLengthIsKnown)
{
    EXPECT_NEAR(half.length(), 0.5f, 1e-3f);
    EXPECT_NEAR(quarter.length(), 0.25f, 1e-3f);
}

// After 1 + 28 frames the time is 29/60, about 0.483 seconds, still short of 0.5. Two more frames
// make 31, one past the end, so the result does not hang on rounding at exactly frame 30. The time
// then reads 0 again.
TEST_P(AudioSourceTest, NonLoopingClipStopsPlayingAfterItsLength)
{
    EXPECT_FALSE(source->IsPlaying());
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(source->time(), 0.0f);
    headless.StepFrames(1);
    EXPECT_NEAR(source->time(), 1.0f / 60.0f, 1e-6f);
    headless.StepFrames(28);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_NEAR(source->time(), 29.0f / 60.0f, 1e-4f);
    headless.StepFrames(2);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->time(), 0.0f);
}

/// Starts its source from inside a frame, before the source's own frame step.
class Starter : public Component
{
  public:
    Handle<AudioSource> target;
    // A request for one Play: the next Update clears it, even when the target is gone and nothing
    // was started.
    bool go = false;

  protected:
    void Update() override
    {
        if (go && target) target->Play();
        go = false;
    }
};

// Play is called from an Update inside the frame. If the source added that frame's length to the
// new sound, the time would already read 1/60 instead of 0.
TEST_P(AudioSourceTest, TheFrameASoundStartsInIsNotCounted)
{
    auto& starter = headless.world().CreateObject("starter").AddComponent<Starter>();
    auto& late = headless.world().CreateObject("late speaker").AddComponent<AudioSource>();
    late.clip = half;
    starter.target = &late;
    // Lets both new components get through their first frame, so the next one tests only the start
    // of the sound.
    headless.StepFrames(1);
    starter.go = true;
    headless.StepFrames(1);
    EXPECT_TRUE(late.IsPlaying());
    EXPECT_EQ(late.time(), 0.0f);
    headless.StepFrames(1);
    EXPECT_NEAR(late.time(), 1.0f / 60.0f, 1e-6f);
}

// 33 frames are 0.55 seconds of unscaled time but under 0.14 seconds at a quarter of the speed.
// The half-second clip can only have ended if the source ignores the time scale.
TEST_P(AudioSourceTest, TimeScaleDoesNotSlowSound)
{
    headless.time().timeScale = 0.25f;
    source->Play();
    headless.StepFrames(33);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_P(AudioSourceTest, LoopingClipWrapsAndKeepsPlaying)
{
    source->loop = true;
    source->Play();
    // 40 frames are 0.667 seconds, so one wrap at 0.5 leaves 0.167. The 600 frames after that add
    // ten seconds, or twenty more passes, and the time must still lie within the clip.
    headless.StepFrames(40);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_NEAR(source->time(), 40.0f / 60.0f - 0.5f, 1e-3f);
    headless.StepFrames(600);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_LT(source->time(), 0.5f);
}

// Frame 35 is at 0.583 seconds, in the second pass, which ends at 1.0. Frame 55, at 0.917, is
// therefore still playing, and frame 65, at 1.083, is not: clearing the flag neither cuts the
// sound at once nor allows a third pass.
TEST_P(AudioSourceTest, LoopSwitchedOffEndsAtTheEndOfThePass)
{
    source->loop = true;
    source->Play();
    headless.StepFrames(35); // into the second pass
    source->loop = false;
    headless.StepFrames(20);
    EXPECT_TRUE(source->IsPlaying());
    headless.StepFrames(10);
    EXPECT_FALSE(source->IsPlaying());
    if (system != nullptr)
    {
        EXPECT_EQ(system->SoundingVoices(), 0) << "the looping voice is cut at the clip's end";
    }
}

TEST_P(AudioSourceTest, PlayRestartsFromTheBeginning)
{
    source->Play();
    headless.StepFrames(20);
    source->Play();
    EXPECT_EQ(source->time(), 0.0f);
    // 45 frames have passed since the first Play but only 25 since the second. The clip would be
    // over if the restart had kept the old position; ten more frames take the second run to 35 and
    // past its end.
    headless.StepFrames(25);
    EXPECT_TRUE(source->IsPlaying()) << "the restart plays the whole clip again";
    headless.StepFrames(10);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_P(AudioSourceTest, OneShotOverlapsWithoutCountingAsPlaying)
{
    source->PlayOneShot(quarter, 0.5f);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->ActiveOneShots(), 1);
    source->Play();
    source->PlayOneShot(quarter);
    EXPECT_EQ(source->ActiveOneShots(), 2);
    if (system != nullptr)
    {
        // Two one-shots and the clip itself each have a voice of their own.
        EXPECT_EQ(system->SoundingVoices(), 3);
    }
    // 16 frames are 0.267 seconds: past the quarter-second one-shots, but not past the half-second
    // clip, whose time is unaffected by them.
    headless.StepFrames(16);
    EXPECT_EQ(source->ActiveOneShots(), 0);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_NEAR(source->time(), 16.0f / 60.0f, 1e-4f);
}

TEST_P(AudioSourceTest, StopEndsTheClipAndEveryOneShot)
{
    source->Play();
    source->PlayOneShot(quarter);
    headless.StepFrames(5);
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->ActiveOneShots(), 0);
    EXPECT_EQ(source->time(), 0.0f);
    if (system != nullptr)
    {
        // No frame is stepped between Stop and this check, so the voices have to be released
        // within the call.
        EXPECT_EQ(system->SoundingVoices(), 0);
    }
}

TEST_P(AudioSourceTest, ExclusivePlayCutsTheFirstSound)
{
    // Stop, swap the clip, play: what an exclusive sound does.
    source->Play();
    headless.StepFrames(10);
    source->Stop();
    source->clip = quarter;
    source->Play();
    if (system != nullptr)
    {
        EXPECT_EQ(system->SoundingVoices(), 1);
    }
    // 13 frames are 0.217 seconds and 16 are 0.267, on either side of the new clip's 0.25. The old
    // clip would have lasted until frame 30.
    headless.StepFrames(13);
    EXPECT_TRUE(source->IsPlaying());
    headless.StepFrames(3);
    EXPECT_FALSE(source->IsPlaying()) << "the quarter-second clip ended";
}

TEST_P(AudioSourceTest, VolumeIsClampedAndLive)
{
    source->SetVolume(1.7f);
    EXPECT_EQ(source->volume(), 1.0f);
    source->SetVolume(-2.0f);
    EXPECT_EQ(source->volume(), 0.0f);
    source->SetVolume(0.3f);
    source->Play();
    // The change comes while the clip is playing and must neither be refused nor interrupt it.
    source->SetVolume(0.6f);
    EXPECT_FLOAT_EQ(source->volume(), 0.6f);
    EXPECT_TRUE(source->IsPlaying());
}

TEST_P(AudioSourceTest, DisabledOrInactiveSourcesDoNotPlayAndStopWhenSwitchedOff)
{
    source->Play();
    source->PlayOneShot(quarter);
    source->SetEnabled(false);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->ActiveOneShots(), 0);

    // The capture starts after the source is disabled, so the single warning counted below comes
    // from the refused Play.
    LogCapture log;
    source->Play();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 1u);

    source->SetEnabled(true);
    source->Play();
    // Switching off the object has to end the sound just as disabling the component did.
    source->gameObject().SetActive(false);
    EXPECT_FALSE(source->IsPlaying());
    if (system != nullptr)
    {
        EXPECT_EQ(system->SoundingVoices(), 0);
    }
}

TEST_P(AudioSourceTest, PlayOnEnableStartsTheClip)
{
    auto& other = headless.world().CreateObject("jingle").AddComponent<AudioSource>();
    // Disabled first, so that the clip and the flag are already set when the source is enabled
    // again and reads them.
    other.SetEnabled(false);
    other.clip = quarter;
    other.playOnEnable = true;
    other.SetEnabled(true);
    EXPECT_TRUE(other.IsPlaying());
}

TEST_P(AudioSourceTest, DestroyingThePlayingObjectStopsItsSound)
{
    // A looping clip cannot end by itself, so silence after the frame comes from the destruction,
    // which takes effect at the end of that frame.
    source->loop = true;
    source->Play();
    headless.world().Destroy(source->gameObject());
    headless.StepFrames(1);
    if (system != nullptr)
    {
        EXPECT_EQ(system->SoundingVoices(), 0);
    }
}

TEST_P(AudioSourceTest, NoClipPlaysNothing)
{
    source->clip = AudioClip{};
    source->Play();
    source->PlayOneShot(AudioClip{});
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->ActiveOneShots(), 0);
}

// Supplies the suffix of each test's name. GoogleTest accepts only letters, digits and underscores
// here.
std::string OutputName(const ::testing::TestParamInfo<Output>& param)
{
    return param.param == Output::None ? "NoOutput" : "SilentDriver";
}

INSTANTIATE_TEST_SUITE_P(Outputs, AudioSourceTest, ::testing::Values(Output::None, Output::SilentDriver), OutputName);

class AudioSystemTest : public ::testing::Test
{
  protected:
    test_support::TempDir dir;
    HeadlessEngine headless;
    // Initialised from the engine, so it must stay declared after it.
    AudioSystem& system = headless.engine().AddSubsystem<AudioSystem>(headless.engine().config());
};

TEST_F(AudioSystemTest, HeadlessMixesIntoTheSilentDriver)
{
    EXPECT_TRUE(system.IsMixing());
    EXPECT_EQ(system.DriverName(), "dummy");
    EXPECT_EQ(AudioSystem::Current(), &system);
}

TEST_F(AudioSystemTest, ClipsAreCachedByPathWhileHeld)
{
    test_support::WriteToneWav(dir / "a.wav", 0.1);
    test_support::WriteToneWav(dir / "b.wav", 0.2);
    const AudioClip a = AudioClip::Load((dir / "a.wav").string());
    // The first clip is still held, so loading the same path again has to give an equal clip.
    EXPECT_EQ(AudioClip::Load((dir / "a.wav").string()), a);
    const AudioClip b = AudioClip::Load((dir / "b.wav").string());
    EXPECT_FALSE(b == a);
    EXPECT_EQ(a.path(), (dir / "a.wav").string());
    EXPECT_NEAR(b.length(), 0.2f, 1e-3f);
}

TEST_F(AudioSystemTest, BadFilesLoadAsNoClip)
{
    std::ofstream(dir / "noise.wav") << "definitely not audio";
    WriteOggHeaders(dir / "hollow.ogg", 44100, 44100);
    LogCapture log;
    EXPECT_TRUE(AudioClip::Load((dir / "absent.ogg").string()).IsEmpty());
    EXPECT_TRUE(AudioClip::Load((dir / "noise.wav").string()).IsEmpty());
    // Headers but no audio: it loads (sounds are decoded when first played), and playing it fails once.
    const AudioClip hollow = AudioClip::Load((dir / "hollow.ogg").string());
    EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 2u);
    ASSERT_TRUE(hollow);
    EXPECT_FALSE(system.Start(hollow, false, 1.0f)) << "headers but no audio";
    EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 3u);
}

TEST_F(AudioSystemTest, ChannelsGrowForOverlappingSounds)
{
    test_support::WriteToneWav(dir / "long.wav", 2.0);
    const AudioClip clip = AudioClip::Load((dir / "long.wav").string());
    auto& source = headless.world().CreateObject("crowd").AddComponent<AudioSource>();
    headless.StepFrames(1);
    // No frame passes inside the loop, so none of the two-second sounds can end and free its
    // channel. The mixer has to provide 40 at once.
    for (int i = 0; i < 40; ++i)
        source.PlayOneShot(clip);
    EXPECT_EQ(source.ActiveOneShots(), 40);
    EXPECT_GE(system.ChannelCount(), 40);
    EXPECT_EQ(system.SoundingVoices(), 40);
    source.Stop();
    EXPECT_EQ(system.SoundingVoices(), 0);
}

TEST_F(AudioSystemTest, MasterVolumeIsClampedAndProcessWide)
{
    AudioSystem::SetMasterVolume(0.0f);
    EXPECT_EQ(AudioSystem::MasterVolume(), 0.0f);
    AudioSystem::SetMasterVolume(3.0f);
    EXPECT_EQ(AudioSystem::MasterVolume(), 1.0f);
    AudioSystem::SetMasterVolume(-1.0f);
    EXPECT_EQ(AudioSystem::MasterVolume(), 0.0f);
    // Restores full volume, since the setting outlives this test.
    AudioSystem::SetMasterVolume(1.0f);
}

TEST(AudioLifetime, ClipLoadedWithoutOutputPlaysOnALaterOne)
{
    test_support::TempDir dir;
    test_support::WriteToneWav(dir / "early.wav", 0.3);
    const AudioClip early = AudioClip::Load((dir / "early.wav").string());
    ASSERT_TRUE(early);
    EXPECT_NEAR(early.length(), 0.3f, 1e-3f);
    // Each round builds an engine and destroys it again while the clip lives on. The second round
    // shows that the clip is not tied to the first mixer that played it.
    for (int round = 0; round < 2; ++round)
    {
        HeadlessEngine headless;
        auto& system = headless.engine().AddSubsystem<AudioSystem>(headless.engine().config());
        auto& source = headless.world().CreateObject("s").AddComponent<AudioSource>();
        headless.StepFrames(1);
        source.clip = early;
        source.Play();
        EXPECT_EQ(system.SoundingVoices(), 1) << "round " << round;
    }
    EXPECT_EQ(AudioSystem::Current(), nullptr);
}

TEST(AudioLifetime, SystemsClosingOutOfOrderLeaveNoDanglingCurrent)
{
    EngineConfig config;
    config.headless = true;
    auto first = std::make_unique<AudioSystem>(config);
    auto second = std::make_unique<AudioSystem>(config);
    // The system created last is the current one, so closing the older one must leave that pointer
    // alone.
    first.reset();
    EXPECT_EQ(AudioSystem::Current(), second.get());
    second.reset();
    EXPECT_EQ(AudioSystem::Current(), nullptr) << "the first system is gone; nothing is current";
}

} // namespace
