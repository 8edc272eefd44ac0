// Runs the chalice executable as a player or a script would, headless.
#include "engine/platform/image.hpp"
#include "engine/platform/sdl/sdl_image_io.hpp"
#include "tests/support/run_process.hpp"
#include "tests/support/temp_dir.hpp"

#include <fstream>
#include <gtest/gtest.h>

using test_support::RunProcess;
using test_support::TempDir;

namespace {

struct ChaliceRun : ::testing::Test
{
    TempDir dir;

    // Each call overwrites the same script.txt, so a script has to be run before the next one is
    // written. The temporary stream closes at the end of its statement, which puts the text on
    // disk before the path is handed out.
    std::string WriteScript(const std::string& text)
    {
        const auto path = (dir / "script.txt").string();
        std::ofstream(path) << text;
        return path;
    }
    // The common options go in front of the test's own. Runs within one test share a data folder.
    test_support::ProcessResult Run(std::vector<std::string> arguments)
    {
        // Home starts the portal client; nothing listens at this loopback port, so no run leaves the machine.
        arguments.insert(arguments.begin(), {"--headless", "--data-dir", (dir / "data").string(), "--portal-host",
                                             "127.0.0.1:9", "--portal-plain-http"});
        return RunProcess(CHALICE_EXECUTABLE, arguments);
    }
};

// Takes the first three channels and leaves out a fourth, so comparisons are about colour alone.
std::array<int, 3> PixelAt(const engine::Image& image, int x, int y)
{
    const std::uint8_t* p = image.Pixel(x, y);
    return {p[0], p[1], p[2]};
}

TEST_F(ChaliceRun, DraggingTheCardOverTheSlotLightsItAndTakingItAwayDimsIt)
{
    // The script takes three pictures: at rest, with the card over the slot, and with the card
    // taken away. The 30 frames after each drag give the slot time to finish changing its look
    // before it is captured.
    const auto script = WriteScript("frames 10\n"
                                    "screenshot " +
                                    (dir / "before.png").string() +
                                    "\n"
                                    "drag 704 488 1008 440 0.4\n"
                                    "frames 30\n"
                                    "screenshot " +
                                    (dir / "inside.png").string() +
                                    "\n"
                                    "drag 1008 440 420 620 0.4\n"
                                    "frames 30\n"
                                    "screenshot " +
                                    (dir / "outside.png").string() +
                                    "\n"
                                    "quit\n");
    const auto run = Run({"--scene", "0 Demo", "--script", script, "--seed", "7"});
    ASSERT_EQ(run.exitCode, 0) << run.err;

    const engine::Image before = engine::LoadImageFile((dir / "before.png").string());
    const engine::Image inside = engine::LoadImageFile((dir / "inside.png").string());
    const engine::Image outside = engine::LoadImageFile((dir / "outside.png").string());
    // The drag coordinates and the sampled pixel are written for a 1280 x 720 frame; at another
    // size they would point at something else.
    ASSERT_EQ(before.width, 1280);
    ASSERT_EQ(before.height, 720);
    // The pictures are checked before their pixels are read, since an empty image has no pixel at
    // these coordinates.
    ASSERT_FALSE(inside.IsEmpty());
    ASSERT_FALSE(outside.IsEmpty());

    // The lower edge of the slot, which the dragged card does not cover.
    const auto idle = PixelAt(before, 1008, 545);
    const auto lit = PixelAt(inside, 1008, 545);
    const auto dimmed = PixelAt(outside, 1008, 545);
    // Red plus green minus twice blue measures yellowness and is 0 for a grey, so a slot that
    // merely got brighter would not pass. A pixel of (200, 180, 100) scores 180; the lit slot must
    // score more than 30 above its idle look.
    EXPECT_GT(lit[0] + lit[1] - 2 * lit[2], idle[0] + idle[1] - 2 * idle[2] + 30) << "the slot turns warm yellow";
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(dimmed[c], idle[c], 6) << "and back to its idle look";
}

TEST_F(ChaliceRun, StopsOnItsOwnAfterMaxSecondsOrTheAskedScene)
{
    const auto log = (dir / "log.txt").string();
    const auto timed = Run({"--max-seconds", "0.5", "--log", log});
    EXPECT_EQ(timed.exitCode, 0) << timed.err;
    std::ifstream logFile(log);
    EXPECT_TRUE(logFile.good()) << "the log file is written";

    // No time limit is given, so this run depends on the scene being loaded to end. It names no
    // start scene either, which means the game has to reach "1 Home" by itself.
    const auto onScene = Run({"--quit-on-scene", "1 Home"});
    EXPECT_EQ(onScene.exitCode, 0) << onScene.err;
    EXPECT_NE(onScene.err.find("Scene \"1 Home\" loaded; quitting as asked"), std::string::npos) << onScene.err;
}

TEST_F(ChaliceRun, AHeadlessScriptWithoutQuitEndsTheRunUnlessTheRunWasToldWhenToStop)
{
    const auto script = WriteScript("frames 3\n");
    // Neither a time limit nor a scene to quit on is passed, so the end of the script is what
    // stops this run.
    const auto ended = Run({"--script", script});
    EXPECT_EQ(ended.exitCode, 0) << ended.err;
    EXPECT_NE(ended.err.find("The script has ended; quitting"), std::string::npos) << ended.err;

    // With a time limit the run outlives the script.
    const auto log = (dir / "timed.txt").string();
    const auto timed = Run({"--script", script, "--max-seconds", "0.5", "--log", log});
    EXPECT_EQ(timed.exitCode, 0) << timed.err;
    EXPECT_EQ(timed.err.find("The script has ended; quitting"), std::string::npos) << timed.err;
}

TEST_F(ChaliceRun, AScriptChecksTheLogOfWhatItDrives)
{
    // The sound output is logged while the engine starts, before the script's first frame.
    const auto found = Run({"--script", WriteScript("frames 2\nexpect-log Sound output: dummy\n")});
    EXPECT_EQ(found.exitCode, 0) << found.err;

    const auto missing = Run({"--script", WriteScript("frames 2\nexpect-log Duel won\nframes 600\n")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("Script line 2: no log line contains \"Duel won\""), std::string::npos) << missing.err;
}

TEST_F(ChaliceRun, BadInputStopsWithAMessageNamingTheProblem)
{
    // Exit code 2 stands for input that is refused, such as a malformed script, an unknown scene
    // or an unknown option; code 1 is for runs that started and then failed.
    const auto badLine = Run({"--script", WriteScript("frames 1\nclick here now\n")});
    EXPECT_EQ(badLine.exitCode, 2);
    EXPECT_NE(badLine.err.find("line 2: coordinates must be numbers: \"click here now\""), std::string::npos)
        << badLine.err;

    const auto badScene = Run({"--scene", "9 Nowhere"});
    EXPECT_EQ(badScene.exitCode, 2);
    EXPECT_NE(badScene.err.find("unknown scene \"9 Nowhere\""), std::string::npos) << badScene.err;

    const auto badOption = Run({"--frobnicate"});
    EXPECT_EQ(badOption.exitCode, 2);
    EXPECT_NE(badOption.err.find("frobnicate"), std::string::npos) << badOption.err;
}

TEST_F(ChaliceRun, AScreenshotThatCannotBeWrittenFailsTheRun)
{
    // The script still reaches for a normal quit after the failed screenshot, yet the exit code
    // must report the failure.
    const auto run = Run({"--script", WriteScript("frames 2\nscreenshot /nonexistent/folder/shot.png\nquit\n")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("could not save screenshot"), std::string::npos) << run.err;
}

} // namespace
