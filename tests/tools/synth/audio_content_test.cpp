// Checks the game's rendered sounds and music as the build left them in the content folder:
// every clip is there, long enough but not too long, never clips, carries no offset and little
// shrill top, effects are of one loudness, music sits below them and below the click, loops have
// no gap at the join, the jingle rings out with its animation, and rendering again gives the same bytes.
#include "tools/synth/dsp.hpp"
#include "tools/synth/level_meter.hpp"
#include "tools/synth/ogg_vorbis.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

// Handed to posix_spawn so that the synthesizer inherits this environment. POSIX leaves the
// declaration to the program.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// Decides which limits a clip must meet. Effects are mono, the jingle and music are stereo; the
// jingle is held to the effects' loudness but to the music's limit on high frequencies, and only
// music is checked as a loop.
enum class Kind
{
    Effect,
    Jingle,
    Music,
};

struct Expected
{
    // Relative to the content folder, and also the clip's key in clips_.
    const char* path;
    Kind kind;
};

// The names the sound database and the music track list refer to.
const Expected kClips[] = {
    {"sounds/uiClick.ogg", Kind::Effect},
    {"sounds/battleHustle.ogg", Kind::Effect},
    {"sounds/cardPicked.ogg", Kind::Effect},
    {"sounds/cardPlayed.ogg", Kind::Effect},
    {"sounds/cardRevealed.ogg", Kind::Effect},
    {"sounds/spellPlayed.ogg", Kind::Effect},
    {"sounds/spellPurchased.ogg", Kind::Effect},
    {"sounds/moraleBoostCardRevealed.ogg", Kind::Effect},
    {"sounds/moraleNeutralCardRevealed.ogg", Kind::Effect},
    {"sounds/moraleDecreaseCardRevealed.ogg", Kind::Effect},
    {"sounds/fightSwordsDrawn.ogg", Kind::Effect},
    {"sounds/fightStep1.ogg", Kind::Effect},
    {"sounds/fightStep2.ogg", Kind::Effect},
    {"sounds/fightStep3.ogg", Kind::Effect},
    {"sounds/fightStep4.ogg", Kind::Effect},
    {"sounds/fightEndedAsDrawGame.ogg", Kind::Effect},
    {"sounds/fightEndedWithSuccess.ogg", Kind::Effect},
    {"sounds/fightEndedWithFailure.ogg", Kind::Effect},
    {"sounds/jingle.ogg", Kind::Jingle},
    {"music/Home.ogg", Kind::Music},
    {"music/Battle.ogg", Kind::Music},
    {"music/SummarySuccess.ogg", Kind::Music},
    {"music/SummaryFailure.ogg", Kind::Music},
};

struct Clip
{
    synth::DecodedAudio audio;
    synth::Levels levels;
};

// Decodes and measures the clips once for the whole suite, as this is the slow part. A missing
// file just leaves no entry in clips_: the tests that need it assert on that, while the others
// pass over it and still check the rest.
class AudioContent : public ::testing::Test
{
  protected:
    static void SetUpTestSuite()
    {
#ifdef CHALICE_AUDIO_CONTENT_DIR
        contentDir_ = CHALICE_AUDIO_CONTENT_DIR;
#else
        // Leaves contentDir_ empty, which SetUp takes as the sign to skip or fail.
        return;
#endif
        for (const auto& e : kClips)
        {
            const fs::path file = contentDir_ / e.path;
            if (!fs::exists(file)) continue;
            Clip clip;
            clip.audio = synth::DecodeVorbisFile(file);
            clip.levels = synth::MeasureLevels(clip.audio.samples.data(), clip.audio.Frames(), clip.audio.channels);
            clips_.emplace(e.path, std::move(clip));
        }
    }

    void SetUp() override
    {
        if (contentDir_.empty())
        {
            // A missing content part is only a skip on a developer's machine but a failure under
            // CI, where a skip could go unnoticed. The variable is tested for null first because
            // std::string must not be built from a null pointer.
            if (std::getenv("CI") && std::string(std::getenv("CI")) == "true")
                FAIL() << "the content part is not in this build, so its audio cannot be checked";
            GTEST_SKIP() << "the content part is not in this build";
        }
    }

    // The reference level for the loudness tests, counting the click but neither jingle nor music.
    // A median keeps one odd effect from shifting the limits of all the others. With an even count
    // it takes the upper middle value: index 9 of 18. Without any effects it gives 0.
    static double MedianEffectLoudness()
    {
        std::vector<double> v;
        for (const auto& e : kClips)
            if (e.kind == Kind::Effect && clips_.contains(e.path)) v.push_back(clips_.at(e.path).levels.shortTermDb);
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    }

    // Static because SetUpTestSuite runs before the first test object exists. The tests only read
    // them.
    static inline fs::path contentDir_;
    static inline std::map<std::string, Clip> clips_;
};

TEST_F(AudioContent, EveryClipIsThereAndDecodes)
{
    for (const auto& e : kClips)
    {
        // Stops at the first missing clip, since at() below would throw for it.
        ASSERT_TRUE(clips_.contains(e.path)) << contentDir_ / e.path << " is missing";
        const auto& a = clips_.at(e.path).audio;
        EXPECT_EQ(a.rate, 44100) << e.path;
        EXPECT_EQ(a.channels, e.kind == Kind::Effect ? 1 : 2) << e.path;
    }
}

TEST_F(AudioContent, LengthsSuitTheirUse)
{
    for (const auto& e : kClips)
    {
        if (!clips_.contains(e.path)) continue;
        const double s = clips_.at(e.path).levels.seconds;
        // Shortest and longest length allowed, in seconds.
        const auto [lo, hi] = e.kind == Kind::Music    ? std::pair{30.0, 90.0}
                              : e.kind == Kind::Jingle ? std::pair{2.0, 8.0}
                                                       : std::pair{0.03, 6.0};
        EXPECT_GE(s, lo) << e.path;
        EXPECT_LE(s, hi) << e.path;
    }
    // The interface click and card sounds accompany quick gestures.
    for (const char* quick :
         {"sounds/uiClick.ogg", "sounds/cardPicked.ogg", "sounds/cardPlayed.ogg", "sounds/cardRevealed.ogg"})
    {
        if (clips_.contains(quick))
        {
            EXPECT_LE(clips_.at(quick).levels.seconds, 0.5) << quick;
        }
    }
}

TEST_F(AudioContent, NothingComesNearFullScale)
{
    for (const auto& [path, clip] : clips_)
        EXPECT_LT(clip.levels.peakDb, -0.3) << path;
}

TEST_F(AudioContent, EffectsShareOneLoudnessAndTheClickIsSofter)
{
    const double median = MedianEffectLoudness();
    for (const auto& e : kClips)
    {
        // The jingle passes this filter and must lie near the effects' median, although it does
        // not count towards it.
        if (e.kind == Kind::Music || !clips_.contains(e.path)) continue;
        const double l = clips_.at(e.path).levels.shortTermDb;
        if (std::string(e.path) == "sounds/uiClick.ogg")
        {
            // With a median of -14 dB, for example, the click has to lie between -26 and -17 dB
            // and any other effect between -18 and -11 dB.
            EXPECT_LE(l, median - 3.0) << "the click should be soft";
            EXPECT_GE(l, median - 12.0) << "the click should still be heard";
        }
        else
        {
            EXPECT_GE(l, median - 4.0) << e.path << " is much quieter than the other effects";
            EXPECT_LE(l, median + 3.0) << e.path << " is much louder than the other effects";
        }
    }
}

TEST_F(AudioContent, MusicSitsBelowTheEffects)
{
    const double median = MedianEffectLoudness();
    for (const auto& e : kClips)
    {
        if (e.kind != Kind::Music || !clips_.contains(e.path)) continue;
        const auto& l = clips_.at(e.path).levels;
        // Two measures, because either alone can mislead: the loudest stretch catches a swell that
        // would cover an effect, the overall level a track that is dense throughout. With a median
        // of -14 dB the overall level has to lie between -32 and -22 dB.
        EXPECT_LE(l.shortTermDb, median - 3.0) << e.path << ": loudest moment is close to the effects";
        EXPECT_LE(l.rmsDb, median - 8.0) << e.path << ": overall level is close to the effects";
        EXPECT_GE(l.rmsDb, -32.0) << e.path << " is too quiet to hear";
    }
}

TEST_F(AudioContent, NoClipSitsOffCentre)
{
    for (const auto& [path, clip] : clips_)
        EXPECT_LE(std::abs(clip.levels.dcOffset), 0.01) << path << " has a DC offset";
}

TEST_F(AudioContent, LittleOfAnyClipLiesInTheShrillTop)
{
    // Phone speakers have little bass and a harsh top: above 5 kHz an effect may carry at most a
    // sixth of its energy, music less (it plays on and on).
    for (const auto& e : kClips)
    {
        if (!clips_.contains(e.path)) continue;
        // In energy -8 dB is 10^-0.8 = 0.158, about a sixth, and -12 dB is 0.063, about a
        // sixteenth. The jingle falls under the stricter limit.
        const double limit = e.kind == Kind::Effect ? -8.0 : -12.0;
        EXPECT_LE(clips_.at(e.path).levels.highBandDb, limit)
            << e.path << ": share above " << synth::kHighBandHz << " Hz, in dB under the whole clip";
    }
}

TEST_F(AudioContent, TheClickStandsAboveEveryTrack)
{
    // The click is the yardstick for every track, so without it there is nothing to compare.
    ASSERT_TRUE(clips_.contains("sounds/uiClick.ogg"));
    const double click = clips_.at("sounds/uiClick.ogg").levels.shortTermDb;
    for (const auto& e : kClips)
    {
        if (e.kind != Kind::Music || !clips_.contains(e.path)) continue;
        // Together with the rule that the click lies at least 3 dB under the effects' median, this
        // keeps a track's loudest moment at least 6 dB under that median. Raising the music or
        // softening the click can therefore fail here first.
        EXPECT_GE(click, clips_.at(e.path).levels.shortTermDb + 3.0)
            << "the click is lost under the loudest moments of " << e.path;
    }
}

// Level of each 100 ms stretch of a clip, in dBFS.
std::vector<double> WindowLevels(const synth::DecodedAudio& a)
{
    // 4410 frames are 100 ms at 44100 Hz, the rate required of every clip. All channels go into
    // one sum, and a remainder shorter than a window at the end is left out.
    const std::size_t window = 4410, ch = static_cast<std::size_t>(a.channels);
    std::vector<double> levels;
    for (std::size_t start = 0; start + window <= a.Frames(); start += window)
    {
        double sum = 0.0;
        for (std::size_t i = start * ch; i < (start + window) * ch; ++i)
            sum += a.samples[i] * a.samples[i];
        levels.push_back(synth::GainToDb(std::sqrt(sum / static_cast<double>(window * ch))));
    }
    return levels;
}

TEST_F(AudioContent, TheJingleRingsOutWithItsAnimation)
{
    ASSERT_TRUE(clips_.contains("sounds/jingle.ogg"));
    std::ifstream in(contentDir_ / "scenes/startup.json");
    ASSERT_TRUE(in) << "scenes/startup.json is missing";
    // at() throws on a missing key, so a renamed field fails the test instead of yielding some
    // default length.
    const double animation = nlohmann::json::parse(in).at("jingle").at("animationSeconds").get<double>();
    const auto& jingle = clips_.at("sounds/jingle.ogg");
    // The animation's end stops the sound and loads Home: neither may wait for the other.
    EXPECT_NEAR(jingle.levels.seconds, animation, 0.1);

    const auto levels = WindowLevels(jingle.audio);
    // max_element must not be dereferenced on an empty list, and the checks below need more than a
    // second of sound to mean anything.
    ASSERT_GT(levels.size(), 10u);
    const double loudest = *std::max_element(levels.begin(), levels.end());
    // The last chord dies away: no sudden fall while it is still clearly heard...
    for (std::size_t i = 1; i < levels.size(); ++i)
    {
        // Only falls from within 30 dB of the loudest window count; the faint tail may drop as
        // fast as it likes. With a loudest window of -12 dB, a step from -30 to -41 dB fails,
        // while one from -45 to -60 dB passes.
        if (levels[i - 1] > loudest - 30.0)
        {
            EXPECT_LE(levels[i - 1] - levels[i], 10.0) << "the jingle stops abruptly at " << 0.1 * i << " s";
        }
    }
    // ...and no long near-silence before Home appears.
    std::size_t lastHeard = 0;
    // Ends as the number of windows up to and including the last one heard, so that times 0.1 it
    // is the time where the sound ends. If window 41 is the last, that is 4.2 s, and a jingle of
    // 5.0 s would fail with 0.8 s of near-silence.
    for (std::size_t i = 0; i < levels.size(); ++i)
        if (levels[i] > loudest - 40.0) lastHeard = i + 1;
    EXPECT_LE(jingle.levels.seconds - 0.1 * static_cast<double>(lastHeard), 0.7)
        << "the jingle is nearly silent for its last seconds";
}

// Root mean square of the frames from `from` up to but not including `to`, over all channels
// together. The range must not be empty, as its length is the divisor, and must lie within the
// clip.
double Rms(const synth::DecodedAudio& a, std::size_t from, std::size_t to)
{
    double sum = 0.0;
    for (std::size_t i = from * static_cast<std::size_t>(a.channels); i < to * static_cast<std::size_t>(a.channels);
         ++i)
        sum += a.samples[i] * a.samples[i];
    return std::sqrt(sum / static_cast<double>((to - from) * static_cast<std::size_t>(a.channels)));
}

TEST_F(AudioContent, LoopsRunOnWithoutAGapOrAStep)
{
    for (const auto& e : kClips)
    {
        if (e.kind != Kind::Music || !clips_.contains(e.path)) continue;
        const auto& a = clips_.at(e.path).audio;
        // `half` is half a second at 44100 Hz. The sizes are unsigned, so a track must be at least
        // that long for frames - half to make sense; the length test asks for 30 s.
        const std::size_t frames = a.Frames(), half = 22050, ch = static_cast<std::size_t>(a.channels);
        const double whole = Rms(a, 0, frames);
        // No fade to silence on either side of the join.
        EXPECT_GT(Rms(a, frames - half, frames), whole * 0.25) << e.path << " fades out before the loop point";
        EXPECT_GT(Rms(a, 0, half), whole * 0.25) << e.path << " fades in after the loop point";
        double largestStep = 0.0;
        // Samples are interleaved, so the same channel's previous sample lies ch places back. The
        // largest step inside the track serves as the yardstick: a jump at the join that is no
        // larger does not stand out from the music.
        for (std::size_t i = ch; i < a.samples.size(); ++i)
            largestStep = std::max(largestStep, static_cast<double>(std::abs(a.samples[i] - a.samples[i - ch])));
        // Playback goes from the last frame straight to the first, so these two are compared
        // channel by channel.
        for (std::size_t c = 0; c < ch; ++c)
            EXPECT_LE(std::abs(a.samples[c] - a.samples[(frames - 1) * ch + c]), largestStep)
                << e.path << " clicks at the loop point";
    }
}

#ifdef CHALICE_SYNTH
const char* const kSynth = CHALICE_SYNTH;
const char* const kSourceDir = CHALICE_AUDIO_SOURCE_DIR;
#else
const char* const kSynth = "";
const char* const kSourceDir = "";
#endif

// Runs the synthesizer; returns its exit status, with its error output in `errors`.
int RunSynth(const std::vector<std::string>& args, std::string& errors, const fs::path& errorFile)
{
    std::vector<std::string> all{kSynth};
    all.insert(all.end(), args.begin(), args.end());
    // The pointers lead into the strings held by `all`, which must stay unchanged until the spawn.
    // The list ends with a null pointer, as posix_spawn requires.
    std::vector<char*> argv;
    for (auto& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Errors go to a file rather than a pipe, so a long message cannot fill a buffer and block the
    // child while this process waits for it.
    posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns an error number when it fails; there is then no child to wait for.
    if (spawned != 0) return -1;
    int status = 0;
    // The error file is complete only once the child has ended, so the wait comes before the
    // reading.
    waitpid(pid, &status, 0);
    std::ifstream in(errorFile);
    errors.assign(std::istreambuf_iterator<char>(in), {});
    // A child killed by a signal gives -1, so a crash cannot pass for an ordinary exit status.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A folder for one test's files, deleted when the object goes out of scope. Test name and process
// id keep tests that run at the same time apart.
class TempDir
{
  public:
    TempDir()
    {
        // GoogleTest gives a null pointer here when no test is running, so a TempDir must be
        // created inside a test body.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ =
            fs::temp_directory_path() / ("chalice_synth_" + std::string(info->name()) + "_" + std::to_string(getpid()));
        // Clears what an earlier process with the same id may have left behind, so that checks for
        // absent files start from an empty folder.
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir() { fs::remove_all(path_); }
    const fs::path& Path() const { return path_; }

  private:
    fs::path path_;
};

TEST_F(AudioContent, RenderingAgainGivesTheSameBytes)
{
    const fs::path source = kSourceDir;
    TempDir dir;
    // An effect with noise and reverb, and the jingle, which goes through the music renderer.
    for (const char* name : {"sounds/fightSwordsDrawn", "sounds/jingle"})
    {
        std::vector<std::vector<unsigned char>> renders;
        for (const char* round : {"a", "b"})
        {
            // Each round has its own folder, so the second render cannot pick up the first one's
            // output. The subfolders are not created here; the synthesizer has to make them.
            const fs::path out = dir.Path() / round / (std::string(name) + ".ogg");
            std::string errors;
            ASSERT_EQ(RunSynth({"render", (source / (std::string(name) + ".json")).string(), out.string()}, errors,
                               dir.Path() / "errors.txt"),
                      0)
                << errors;
            renders.push_back(synth::ReadFileBytes(out));
        }
        EXPECT_EQ(renders[0], renders[1]) << name << " differs between two renders";
        // Two equal renders do not prove that the content folder is current. This also fails when
        // the built clip is stale or was rendered with another result.
        EXPECT_EQ(renders[0], synth::ReadFileBytes(contentDir_ / (std::string(name) + ".ogg")))
            << name << " differs from the one the build rendered";
    }
}

TEST_F(AudioContent, BadDescriptionFailsNamingTheFieldAndWritesNothing)
{
    TempDir dir;
    const fs::path description = dir.Path() / "broken.json";
    std::ofstream(description) << R"({"kind": "sfx", "level": {"loudness_db": -14},
        "layers": [{"wave": "sine", "decay": 0.1, "pitch": 3}]})";
    const fs::path out = dir.Path() / "broken.ogg";
    std::string errors;
    // Status 1 is the tool's own refusal; a crash or a failed start would come back from RunSynth
    // as -1.
    EXPECT_EQ(RunSynth({"render", description.string(), out.string()}, errors, dir.Path() / "errors.txt"), 1);
    EXPECT_NE(errors.find("broken.json: layers[0].pitch: unknown field"), std::string::npos) << errors;
    EXPECT_FALSE(fs::exists(out));
    // Not even a partly written file may stay behind under the ".part" name.
    EXPECT_FALSE(fs::exists(out.string() + ".part"));
}

} // namespace
