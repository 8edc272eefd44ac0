#include "engine/core/engine.hpp"
#include "engine/log/log.hpp"
#include "engine/store/settings_store.hpp"
#include "game/game_controller.hpp"
#include "progress/game_progress_sync_so.hpp"
#include "progress/local_game_progress_sync.hpp"
#include "tests/support/temp_dir.hpp"

#include <chrono>
#include <csignal>
#include <cstdint>
#include <gtest/gtest.h>
#include <poll.h>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// POSIX leaves this declaration to the program; it passes the parent's environment on to the
// saver.
extern char** environ;

namespace {

// The saver's last reported generation, or 0 when it reported nothing before the kill.
std::uint64_t RunAndKill(const std::filesystem::path& folder, std::mt19937& random)
{
    int report[2];
    if (::pipe(report) != 0) return 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The saver reports on descriptor 1, which becomes the pipe's write end.
    posix_spawn_file_actions_adddup2(&actions, report[1], 1);
    posix_spawn_file_actions_addclose(&actions, report[0]);
    const std::string program = PROGRESS_SAVER;
    const std::string dir = folder.string();
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(dir.c_str()), nullptr};
    pid_t child = 0;
    const int spawned = ::posix_spawn(&child, program.c_str(), &actions, nullptr, argv, environ);
    // The parent must also close its write end, or the pipe would never report its end if the
    // saver died early and the first wait would last the full 20 seconds.
    posix_spawn_file_actions_destroy(&actions);
    ::close(report[1]);
    if (spawned != 0)
    {
        ::close(report[0]);
        ADD_FAILURE() << "cannot start " << program;
        return 0;
    }

    std::uint64_t last = 0;
    // Waits up to timeoutMs for the first report, then takes whatever else is queued without
    // waiting and keeps the newest. At the end of the pipe read returns 0, which ends the loop.
    auto readReports = [&](int timeoutMs) {
        pollfd ready{report[0], POLLIN, 0};
        while (::poll(&ready, 1, timeoutMs) == 1)
        {
            std::uint64_t value = 0;
            if (::read(report[0], &value, sizeof value) != sizeof value) break;
            last = value;
            timeoutMs = 0;
        }
    };
    // Wait for the first save, then kill it at a random moment of a later one.
    readReports(20'000);
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 30'000)(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Reports written before the kill stay in the pipe, so they are drained only once the saver is
    // gone and can add no more.
    readReports(0);
    ::close(report[0]);
    EXPECT_TRUE(WIFSIGNALED(status)) << "the saver stopped by itself, status " << status;
    return last;
}

TEST(ProgressCrash, AKilledSaverNeverLeavesAStoreThatFailsToLoad)
{
    engine::Log::SetStderrEnabled(false);
    test_support::TempDir dir;
    std::mt19937 random(20240611);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(4);
    int rounds = 0;
    std::uint64_t confirmed = 0;
    while (rounds < 8 || (std::chrono::steady_clock::now() < end && rounds < 60))
    {
        ++rounds;
        const std::uint64_t reported = RunAndKill(dir.Path(), random);
        ASSERT_GE(reported, confirmed) << "round " << rounds;
        confirmed = reported;

        engine::LogCapture log;
        engine::EngineConfig config;
        config.headless = true;
        config.dataDir = dir.Path().string();
        config.contentDir = CHALICE_CONTENT_DIR;
        engine::Engine running(config);
        auto& settings = running.AddSubsystem<engine::SettingsStore>(config.dataDir);
        GameController::ResetGameState();
        GameProgressSyncSO progress;
        progress.Initialize();
        std::optional<bool> found;
        progress.LoadProgress([&found](bool answer) { found = answer; });

        SCOPED_TRACE("round " + std::to_string(rounds));
        ASSERT_EQ(found, true);
        EXPECT_TRUE(log.Texts(engine::LogLevel::Error).empty());
        EXPECT_TRUE(log.Texts(engine::LogLevel::Warning).empty());
        EXPECT_FALSE(settings.Has(LocalGameProgressSync::corruptKey));
        // Every save reported before the kill is on disk; at most the one in flight is past it.
        // The progress, generation and padding of one save land together.
        const std::uint64_t reached = std::stoull(settings.Get("generation", "0"));
        EXPECT_GE(reached, confirmed);
        EXPECT_LE(reached, confirmed + 1);
        EXPECT_EQ(GameController::PlayerFaction, GameController::GameFaction::Hussites);
        EXPECT_EQ(GameController::reachedCampaignLevelIndex, static_cast<std::int32_t>(1 + reached % 8));
        EXPECT_EQ(settings.Get("pad"), std::string(5000 + (reached % 7) * 4500, static_cast<char>('a' + reached % 26)));
        confirmed = reached;
    }
    engine::Log::SetStderrEnabled(true);
    RecordProperty("rounds", rounds);
}

} // namespace
