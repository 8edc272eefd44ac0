#include "engine/log/log.hpp"
#include "engine/store/settings_store.hpp"
#include "tests/support/temp_dir.hpp"

#include <chrono>
#include <csignal>
#include <cstdint>
#include <gtest/gtest.h>
#include <iostream>
#include <poll.h>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Values large enough that a write takes many system calls, each tied to its generation so a
// mix of two writes cannot pass for either.
std::string ValueOf(std::uint64_t generation)
{
    std::string value = "generation " + std::to_string(generation) + ":";
    value.append(200'000 + (generation % 5) * 7'000, static_cast<char>('a' + generation % 26));
    return value;
}

// Runs in the forked child until killed: keeps flushing new generations and reports each one
// after its flush returned.
[[noreturn]] void WriteForever(const std::filesystem::path& folder, int reportFd)
{
    engine::Log::SetStderrEnabled(false);
    engine::SettingsStore store(folder);
    std::uint64_t generation = std::stoull(store.Get("generation", "0"));
    while (true)
    {
        ++generation;
        store.Set("first", ValueOf(generation));
        store.Set("generation", std::to_string(generation));
        store.Set("second", ValueOf(generation + 1));
        if (!store.Flush())
        {
            ::_exit(3);
        }
        if (::write(reportFd, &generation, sizeof generation) != sizeof generation)
        {
            ::_exit(4);
        }
    }
}

TEST(SettingsStoreCrash, AKilledWriterLeavesTheOldOrTheNewStoreNeverATornOne)
{
    test_support::TempDir dir;
    std::mt19937 random(20240501);
    std::uniform_int_distribution<int> delayMicros(0, 10'000);
    std::uint64_t committed = 0;
    int killsInsideAWrite = 0;

    for (int round = 0; round < 40; ++round)
    {
        int report[2];
        ASSERT_EQ(::pipe(report), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            ::close(report[0]);
            WriteForever(dir.Path(), report[1]);
        }
        ::close(report[1]);
        // Let the writer get going, then kill it at a random moment of its later flushes.
        std::uint64_t reported = 0;
        pollfd ready{report[0], POLLIN, 0};
        bool started =
            ::poll(&ready, 1, 20'000) == 1 && ::read(report[0], &reported, sizeof reported) == sizeof reported;
        if (started)
        {
            committed = reported;
            std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
        }
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(started) << "the writer made no flush";
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped on its own with " << WEXITSTATUS(status);
        while (::read(report[0], &reported, sizeof reported) == sizeof reported)
        {
            committed = reported;
        }
        ::close(report[0]);

        for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        {
            killsInsideAWrite += entry.path().filename().string().starts_with(".settings.tmp.") ? 1 : 0;
        }
        engine::LogCapture capture;
        engine::SettingsStore store(dir.Path());
        EXPECT_TRUE(capture.Lines().empty()) << capture.Lines()[0].text;
        std::uint64_t found = std::stoull(store.Get("generation", "0"));
        // The flush reported last is on disk, or the one after it that was under way.
        ASSERT_TRUE(found == committed || found == committed + 1) << "found " << found << ", committed " << committed;
        if (found > 0)
        {
            ASSERT_EQ(store.Get("first"), ValueOf(found));
            ASSERT_EQ(store.Get("second"), ValueOf(found + 1));
        }
        committed = found;
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        {
            EXPECT_EQ(entry.path().filename(), "settings");
        }
    }
    std::cout << "flushes committed: " << committed << ", writers killed with a write under way: " << killsInsideAWrite
              << " of 40\n";
    // Writing is most of what the writer does, so random kills must have caught some writes midway.
    EXPECT_GT(killsInsideAWrite, 0);
}

} // namespace
