// Sound really reaching an output: SDL's "disk" driver writes the mixed samples to a file.
#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_clip_data.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/game_object.hpp"
#include "engine/log/log.hpp"
#include "engine/platform/sdl/sdl_mixer.hpp"
#include "tests/support/headless_engine.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/support/wav_tone.hpp"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <thread>
#include <vector>

using namespace engine;
using test_support::HeadlessEngine;

namespace {

// This makes 176400 bytes a second. The tests use the size of the output file as their clock, so
// waits are given as fractions of this number.
constexpr std::uintmax_t kBytesPerSecond = 44100 * 2 * 2; // the mixer's stereo 16-bit output

/// Sets an environment variable for the life of the object.
class ScopedEnv
{
  public:
    // Keeps the pointer, not a copy, so the name must outlive the object; the string literals used
    // here do.
    ScopedEnv(const char* name, const std::string& value) : name_(name)
    {
        // The old value is copied before setenv, which may invalidate the string getenv returned.
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv()
    {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

  private:
    const char* name_;
    // Empty when the variable was not set before, so the destructor removes it instead of leaving
    // it set to an empty string.
    std::optional<std::string> old_;
};

// Plays through the real audio system into a file and lets tests measure what was written. A test
// notes the file size, changes something, waits for the file to grow and then looks at the samples
// after the noted offset.
class DiskOutput : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The master volume is static and outlives a test, so it is reset both here and in
        // TearDown.
        AudioSystem::SetMasterVolume(1.0f);
        // The audio system is added here, when both environment variables are already set.
        system = &headless.engine().AddSubsystem<AudioSystem>(headless.engine().config());
        // Without this check, another driver would leave the file empty and the failures hard to
        // explain.
        ASSERT_EQ(system->DriverName(), "disk");
        // A 0.3 s tone at half amplitude, so its peak is about 16384 at full volume.
        test_support::WriteToneWav(dir / "tone.wav", 0.3, 44100, 0.5);
        tone = AudioClip::Load((dir / "tone.wav").string());
        ASSERT_TRUE(tone);
        source = &headless.world().CreateObject("speaker").AddComponent<AudioSource>();
        source->clip = tone;
        headless.StepFrames(1);
    }
    void TearDown() override { AudioSystem::SetMasterVolume(1.0f); }

    std::uintmax_t Written() const
    {
        std::error_code ec;
        const auto size = std::filesystem::file_size(output, ec);
        // A file that does not exist yet counts as empty, which lets WaitFor begin before the
        // driver has created it.
        return ec ? 0 : size;
    }

    /// Waits (a few seconds at most) until the output file holds `bytes`; false if it never does.
    bool WaitFor(std::uintmax_t bytes) const
    {
        // The steady clock keeps the ten-second limit unaffected by changes to the system time.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (Written() < bytes)
        {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    /// The samples written between two byte offsets.
    std::vector<std::int16_t> Samples(std::uintmax_t from, std::uintmax_t to) const
    {
        std::ifstream in(output, std::ios::binary);
        // Rounds down to a whole stereo frame of 4 bytes, for example 10 to 8, so reading never
        // starts in the middle of a sample. The end must not lie before the start, as the unsigned
        // difference would wrap.
        from &= ~std::uintmax_t{3};
        in.seekg(static_cast<std::streamoff>(from));
        std::vector<std::int16_t> samples(static_cast<std::size_t>((to - from) / 2));
        in.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(samples.size() * 2));
        // Cuts the vector to what was really read, so a short read leaves no made-up zeros at the
        // end.
        samples.resize(static_cast<std::size_t>(in.gcount() / 2));
        return samples;
    }

    static int Peak(const std::vector<std::int16_t>& samples)
    {
        // An empty range gives 0, just like silence, so callers wait for enough bytes before they
        // check.
        int peak = 0;
        for (std::int16_t s : samples)
            peak = std::max(peak, std::abs(static_cast<int>(s)));
        return peak;
    }

    // The order matters: the path needs the directory, and the variables need the path.
    // Destruction runs backwards, so the engine goes before the variables are restored and the
    // directory object is destroyed.
    test_support::TempDir dir;
    std::filesystem::path output = dir / "mixed.raw";
    ScopedEnv driver{"SDL_AUDIODRIVER", "disk"};
    ScopedEnv file{"SDL_DISKAUDIOFILE", output.string()};
    HeadlessEngine headless;
    AudioSystem* system = nullptr;
    AudioClip tone;
    AudioSource* source = nullptr;
};

TEST_F(DiskOutput, APlayedClipReachesTheOutputAtItsVolume)
{
    ASSERT_TRUE(WaitFor(kBytesPerSecond / 10));
    const std::uintmax_t before = Written();
    EXPECT_EQ(Peak(Samples(0, before)), 0) << "silence before anything plays";

    source->SetVolume(0.5f);
    source->Play();
    // 0.6 s of output leaves room for the 0.3 s tone plus whatever was buffered ahead of it.
    ASSERT_TRUE(WaitFor(before + kBytesPerSecond * 6 / 10));
    const std::vector<std::int16_t> played = Samples(before, Written());
    const int peak = Peak(played);
    // 0.5 amplitude at half volume.
    EXPECT_NEAR(peak, 0.25 * 32767, 0.03 * 32767);
    // The tone fills 0.3 * 44100 * 2 = 26460 samples, and more than 8820 of them must be loud, so
    // a short click at the right peak would not pass.
    const auto loud = std::count_if(played.begin(), played.end(), [](std::int16_t s) { return std::abs(s) > 4000; });
    // Roughly a third of a 0.3 s sine's samples lie above half its peak, on both channels.
    EXPECT_GT(loud, static_cast<long>(0.3 * 44100 * 2 / 3));
}

TEST_F(DiskOutput, MasterVolumeZeroSilencesAndOneRestores)
{
    AudioSystem::SetMasterVolume(0.0f);
    // Looping, because the 0.3 s tone would otherwise end by itself within the waits below and the
    // silence would prove nothing.
    source->loop = true;
    source->Play();
    const std::uintmax_t start = Written();
    // Half a second is 88200 bytes. The 16384 skipped below are about 93 ms, which leaves plenty
    // to check.
    ASSERT_TRUE(WaitFor(start + kBytesPerSecond / 2));
    // Skip what was already mixed before the play.
    EXPECT_EQ(Peak(Samples(start + 16384, Written())), 0);

    AudioSystem::SetMasterVolume(1.0f);
    const std::uintmax_t unmuted = Written();
    ASSERT_TRUE(WaitFor(unmuted + kBytesPerSecond / 2));
    // No skip is needed here: silence still in the buffer cannot raise the peak.
    EXPECT_NEAR(Peak(Samples(unmuted, Written())), 0.5 * 32767, 0.05 * 32767);
}

TEST_F(DiskOutput, VolumeChangesApplyToASoundAlreadyPlaying)
{
    source->loop = true;
    source->Play();
    const std::uintmax_t start = Written();
    ASSERT_TRUE(WaitFor(start + kBytesPerSecond / 2));
    EXPECT_GT(Peak(Samples(start, Written())), 10000);

    source->SetVolume(0.0f);
    const std::uintmax_t faded = Written();
    ASSERT_TRUE(WaitFor(faded + kBytesPerSecond / 2));
    // A voice at volume 0 goes on playing and keeps its place; it is not stopped.
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(system->SoundingVoices(), 1);
    EXPECT_EQ(Peak(Samples(faded + 16384, Written())), 0);
}

TEST_F(DiskOutput, StopSilencesAtOnce)
{
    source->loop = true;
    source->Play();
    const std::uintmax_t start = Written();
    ASSERT_TRUE(WaitFor(start + kBytesPerSecond / 4));
    // Proves the tone was audible first, so the silence after Stop means something.
    EXPECT_GT(Peak(Samples(start, Written())), 10000);
    source->Stop();
    const std::uintmax_t stopped = Written();
    ASSERT_TRUE(WaitFor(stopped + kBytesPerSecond / 2));
    EXPECT_EQ(Peak(Samples(stopped + 16384, Written())), 0);
}

} // namespace

namespace {

TEST_F(DiskOutput, LongOggMusicIsStreamedAudiblyAtItsVolumeAndStops)
{
#ifndef CHALICE_CONTENT_DIR
    GTEST_SKIP() << "the shipped content is not built in this tree";
#else
    const AudioClip music = AudioClip::Load(std::string(CHALICE_CONTENT_DIR) + "/music/Home.ogg");
    ASSERT_TRUE(music);
    EXPECT_EQ(music.data()->sound, nullptr) << "decoded when first played, not when loaded";
    ASSERT_TRUE(system->Prepare(*music.data()));
    ASSERT_TRUE(system->Prepare(*tone.data()));
    ASSERT_NE(music.data()->sound, nullptr);
    EXPECT_TRUE(SdlMixer::IsStreamed(*music.data()->sound)) << "a long piece is not decoded whole";
    EXPECT_FALSE(SdlMixer::IsStreamed(*tone.data()->sound)) << "a short sound is";
    EXPECT_GT(music.length(), 40.0f); // from the file's headers

    auto* sdl = dynamic_cast<SdlMixer*>(system->Device());
    ASSERT_NE(sdl, nullptr);
    SdlMixer& mixer = *sdl;
    const AudioSystem::Voice voice = system->Start(music, true, 1.0f);
    ASSERT_TRUE(voice);
    EXPECT_EQ(mixer.StreamCount(), 1);
    const std::uintmax_t start = Written();
    ASSERT_TRUE(WaitFor(start + kBytesPerSecond));
    EXPECT_GT(Peak(Samples(start + 16384, Written())), 3000) << "the music reaches the output";
    EXPECT_TRUE(system->IsSounding(voice));

    system->SetVolume(voice, 0.0f);
    const std::uintmax_t muted = Written();
    ASSERT_TRUE(WaitFor(muted + kBytesPerSecond / 2));
    EXPECT_EQ(Peak(Samples(muted + 16384, Written())), 0) << "the channel volume applies to the stream";

    system->SetVolume(voice, 1.0f);
    system->Stop(voice);
    EXPECT_FALSE(system->IsSounding(voice));
    EXPECT_EQ(mixer.StreamCount(), 0) << "a stopped stream is let go";
    const std::uintmax_t stopped = Written();
    ASSERT_TRUE(WaitFor(stopped + kBytesPerSecond / 2));
    EXPECT_EQ(Peak(Samples(stopped + 16384, Written())), 0);
#endif
}

} // namespace

namespace {

// A window opens its sound output in the background: the game runs silent until it is there.
TEST(BackgroundOutput, TheGameRunsSilentUntilTheOutputOpensThenPlayingClipsJoinIn)
{
    test_support::TempDir dir;
    const std::filesystem::path output = dir / "mixed.raw";
    ScopedEnv driver{"SDL_AUDIODRIVER", "disk"};
    ScopedEnv file{"SDL_DISKAUDIOFILE", output.string()};
    HeadlessEngine headless;
    EngineConfig windowed;
    windowed.headless = false;
    auto& system = headless.engine().AddSubsystem<AudioSystem>(windowed, AudioSystem::Opening::InBackground);
    EXPECT_TRUE(system.IsOpening());
    EXPECT_FALSE(system.IsMixing()) << "the output is taken in on the main thread, at a frame";

    test_support::WriteToneWav(dir / "loop.wav", 0.5, 44100, 0.3);
    test_support::WriteToneWav(dir / "once.wav", 5.0, 44100, 0.3);
    auto& music = headless.world().CreateObject("music").AddComponent<AudioSource>();
    music.clip = AudioClip::Load((dir / "loop.wav").string());
    music.loop = true;
    auto& jingle = headless.world().CreateObject("jingle").AddComponent<AudioSource>();
    jingle.clip = AudioClip::Load((dir / "once.wav").string());
    auto& effect = headless.world().CreateObject("effect").AddComponent<AudioSource>();
    ASSERT_TRUE(music.clip);
    ASSERT_TRUE(jingle.clip);
    EXPECT_NEAR(music.clip.length(), 0.5f, 1e-3f) << "known from the file before any output";
    // Before any frame: the output is taken in at the start of one.
    music.Play();
    jingle.Play();
    effect.PlayOneShot(jingle.clip);
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_EQ(system.SoundingVoices(), 0);

    ASSERT_TRUE(headless.StepUntil(
        [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            return system.IsMixing();
        },
        5000));
    EXPECT_FALSE(system.IsOpening());
    EXPECT_EQ(system.DriverName(), "disk");
    headless.StepFrames(1);
    EXPECT_EQ(system.SoundingVoices(), 2) << "the loop and the single pass join in; the one-shot stays silent";
    EXPECT_TRUE(jingle.IsPlaying());
    EXPECT_EQ(effect.ActiveOneShots(), 1) << "still tracked by time";

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int peak = 0;
    while (peak == 0 && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::ifstream in(output, std::ios::binary);
        for (std::int16_t sample = 0; in.read(reinterpret_cast<char*>(&sample), 2);)
            peak = std::max(peak, std::abs(static_cast<int>(sample)));
    }
    EXPECT_NEAR(peak, 0.6 * 32767, 0.05 * 32767) << "both are heard";
}

// A driver that will not start: opened at once the silent driver takes over; in the background
// (where SDL's settings may not be changed) the output stays closed. Either way the game goes on.
TEST(BackgroundOutput, ADriverThatWillNotStartLeavesTheGameSilent)
{
    ScopedEnv driver{"SDL_AUDIODRIVER", "no-such-driver"};
    struct Case
    {
        AudioSystem::Opening opening;
        bool mixing;
        const char* name;
    };
    for (const Case& c : {Case{AudioSystem::Opening::InBackground, false, "in the background"},
                          Case{AudioSystem::Opening::Now, true, "now"}})
    {
        LogCapture log;
        EngineConfig windowed;
        windowed.headless = false;
        AudioSystem system(windowed, c.opening);
        system.WaitUntilOpen();
        EXPECT_FALSE(system.IsOpening());
        ASSERT_EQ(system.IsMixing(), c.mixing) << c.name;
        EXPECT_EQ(system.DriverName(), c.mixing ? "dummy" : "") << c.name;
        const auto warnings = log.Texts(LogLevel::Warning);
        ASSERT_FALSE(warnings.empty()) << c.name;
        EXPECT_NE(warnings[0].find("No sound output"), std::string::npos) << warnings[0];
        EXPECT_EQ(system.OutputGeneration() > 0, c.mixing) << c.name;
    }
}

// No sound card: the default driver starts but its device will not open; the silent driver then
// opens in its place, on the background thread too.
TEST(BackgroundOutput, ADeviceThatWillNotOpenFallsBackToTheSilentDriver)
{
    // SDL's disk driver fails to open a device when it cannot create its file.
    ScopedEnv driver{"SDL_AUDIODRIVER", "disk"};
    ScopedEnv file{"SDL_DISKAUDIOFILE", "/nonexistent/folder/out.raw"};
    for (const auto opening : {AudioSystem::Opening::Now, AudioSystem::Opening::InBackground})
    {
        LogCapture log;
        EngineConfig windowed;
        windowed.headless = false;
        AudioSystem system(windowed, opening);
        system.WaitUntilOpen();
        ASSERT_TRUE(system.IsMixing());
        EXPECT_EQ(system.DriverName(), "dummy");
        const auto warnings = log.Texts(LogLevel::Warning);
        ASSERT_EQ(warnings.size(), 1U);
        EXPECT_NE(warnings[0].find("No sound output"), std::string::npos) << warnings[0];
    }
}

} // namespace
