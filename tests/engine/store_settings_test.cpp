#include "engine/log/log.hpp"
#include "engine/store/data_directory.hpp"
#include "engine/store/key_value_file.hpp"
#include "engine/store/settings_store.hpp"
#include "tests/support/temp_dir.hpp"

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

// Replaces the file's whole content. The stream closes on return, so the bytes are there for a
// store opened next. The parent folder must already exist.
void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Lists bare names, hidden files included, without descending into subfolders.
std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        files.push_back(entry.path().filename());
    }
    // Directory iteration has no defined order, so sorting is what lets callers compare lists and
    // index into them.
    std::sort(files.begin(), files.end());
    return files;
}

TEST(SettingsStore, ANewInstanceReadsWhatTheLastOneFlushed)
{
    test_support::TempDir dir;
    // The length is given because construction from a plain literal would stop at the embedded
    // zero byte. The text is 30 characters, so 31 takes in the literal's terminator and the value
    // also ends in a zero byte.
    std::string odd("line\nbreaks, \0 nul and \xff bytes", 31);
    {
        engine::SettingsStore store(dir.Path());
        EXPECT_FALSE(store.Has("saved_state"));
        // Get alone cannot tell an absent key from an empty value, as both read as an empty
        // string. Has and Find make the difference, which is why "password" is checked through
        // them below.
        EXPECT_EQ(store.Get("saved_state"), "");
        EXPECT_EQ(store.Get("saved_state", "fallback"), "fallback");
        store.Set("saved_state", R"({"_pf":1,"_rcli":2,"_as":[],"_lwsaa":[]})");
        store.Set("user", "Žižka");
        store.Set("password", "");
        store.Set("odd", odd);
        EXPECT_TRUE(store.HasPendingChanges());
        ASSERT_TRUE(store.Flush());
        EXPECT_FALSE(store.HasPendingChanges());
    }
    engine::SettingsStore reopened(dir.Path());
    EXPECT_EQ(reopened.Get("saved_state"), R"({"_pf":1,"_rcli":2,"_as":[],"_lwsaa":[]})");
    EXPECT_EQ(reopened.Get("user"), "Žižka");
    ASSERT_TRUE(reopened.Has("password"));
    EXPECT_EQ(reopened.Find("password"), std::optional<std::string>(""));
    EXPECT_EQ(reopened.Get("odd"), odd);
    // Loading does not count as a change, so a store that was just opened has nothing to flush.
    EXPECT_FALSE(reopened.HasPendingChanges());
}

TEST(SettingsStore, DeletionsAndUnflushedChangesFollowTheRules)
{
    test_support::TempDir dir;
    {
        engine::SettingsStore store(dir.Path());
        store.Set("saved_state", "x");
        store.Set("user", "u");
        ASSERT_TRUE(store.Flush());
        // Delete reports whether the key was there. The deletion itself stays in memory until the
        // next write.
        EXPECT_TRUE(store.Delete("saved_state"));
        EXPECT_FALSE(store.Delete("never there"));
        EXPECT_FALSE(store.Has("saved_state"));
        // Left pending: the destructor writes it.
        store.Set("user", "v");
    }
    engine::SettingsStore reopened(dir.Path());
    // The deletion was pending together with the new "user" value, so the destructor's write has
    // to carry both.
    EXPECT_FALSE(reopened.Has("saved_state"));
    EXPECT_EQ(reopened.Get("user"), "v");
}

// Polls as a frame loop would, for at most ten seconds.
bool WaitForBackgroundFlush(engine::SettingsStore& store)
{
    for (int polls = 0; polls < 10'000; ++polls)
    {
        if (!store.BackgroundFlushInFlight()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Giving up with false turns a stuck flush into a failed ASSERT in the caller instead of a
    // test that hangs.
    return false;
}

TEST(SettingsStore, ABackgroundFlushWritesWhatItWasGivenAndLaterChangesStayPending)
{
    test_support::TempDir dir;
    engine::SettingsStore store(dir.Path());
    store.Set("saved_state", "first");
    store.Set("user", "u");
    store.FlushInBackground();
    // Made while the write may still run: not part of it, never lost under it.
    store.Set("saved_state", "second");
    store.Set("late", "l");
    // Reads come from memory, so the newest value shows at once whatever the background write is
    // doing.
    EXPECT_EQ(store.Get("saved_state"), "second");
    ASSERT_TRUE(WaitForBackgroundFlush(store));
    EXPECT_EQ(store.Get("saved_state"), "second");
    EXPECT_EQ(store.Get("late"), "l");
    // The finished flush clears just the changes it was given; "second" and "late" came after it
    // and still wait.
    EXPECT_TRUE(store.HasPendingChanges());
    {
        // A second store reads the file as it stands, before the pending changes of the first are
        // written.
        engine::SettingsStore onDisk(dir.Path());
        EXPECT_EQ(onDisk.Get("saved_state"), "first");
        EXPECT_EQ(onDisk.Get("user"), "u");
        EXPECT_FALSE(onDisk.Has("late"));
    }

    // A flush asked for while one runs follows it, so the last change lands.
    store.FlushInBackground();
    store.Set("saved_state", "third");
    store.Delete("user");
    store.FlushInBackground();
    ASSERT_TRUE(WaitForBackgroundFlush(store));
    EXPECT_FALSE(store.HasPendingChanges());
    engine::SettingsStore onDisk(dir.Path());
    EXPECT_EQ(onDisk.Get("saved_state"), "third");
    EXPECT_EQ(onDisk.Get("late"), "l");
    EXPECT_FALSE(onDisk.Has("user"));
}

TEST(SettingsStore, AFailedBackgroundFlushKeepsItsChangesUnderNewerOnes)
{
    test_support::TempDir dir;
    const std::filesystem::path folder = dir / "chalice";
    engine::SettingsStore store(folder);
    store.Set("kept", "k");
    store.Set("saved_state", "old");
    // A file where the folder should be: no write can succeed, whoever runs the test.
    std::filesystem::remove_all(folder);
    WriteFile(folder, "not a folder");
    engine::LogCapture capture;
    store.FlushInBackground();
    store.Set("saved_state", "new");
    ASSERT_TRUE(WaitForBackgroundFlush(store));
    ASSERT_EQ(capture.Texts(engine::LogLevel::Warning).size(), 1U);
    EXPECT_NE(capture.Texts(engine::LogLevel::Warning)[0].find("not saved"), std::string::npos);
    EXPECT_TRUE(store.HasPendingChanges());
    EXPECT_TRUE(store.LastWriteFailed());
    EXPECT_EQ(store.Get("saved_state"), "new");

    std::filesystem::remove(folder);
    ASSERT_TRUE(store.Flush());
    EXPECT_FALSE(store.LastWriteFailed());
    engine::SettingsStore onDisk(folder);
    EXPECT_EQ(onDisk.Get("kept"), "k");
    EXPECT_EQ(onDisk.Get("saved_state"), "new");
}

TEST(SettingsStore, ClosingWaitsForABackgroundFlushAndWritesWhatCameAfter)
{
    test_support::TempDir dir;
    {
        engine::SettingsStore store(dir.Path());
        store.Set("saved_state", "s");
        store.FlushInBackground();
        // May be set while the background write is running. The destructor has to wait for that
        // write and then save this key, or one of the two would be lost.
        store.Set("user", "u");
    }
    engine::SettingsStore reopened(dir.Path());
    EXPECT_EQ(reopened.Get("saved_state"), "s");
    EXPECT_EQ(reopened.Get("user"), "u");
}

TEST(SettingsStore, FileAndNewFolderAreTheUsersOnly)
{
    test_support::TempDir dir;
    // Two missing levels, so Flush has to create the parent as well; the permissions are checked
    // on the innermost folder.
    std::filesystem::path folder = dir / "deep" / "chalice";
    engine::SettingsStore store(folder);
    store.Set("k", "v");
    ASSERT_TRUE(store.Flush());
    struct stat info
    {
    };
    ASSERT_EQ(::stat(store.FilePath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600U);
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700U);
    // The exact list also shows that no temporary file stays behind after a successful write.
    EXPECT_EQ(FilesIn(folder), std::vector<std::filesystem::path>{"settings"});
}

TEST(SettingsStore, ADamagedFileIsReportedAndKeptAsideNotOverwritten)
{
    // An entry is a line with the key and value lengths, then the key and the value on their own
    // lines: "4 1", "user", "x". The closing line holds the number of entries. Each sample but the
    // first two breaks one part of that, and an empty file counts as damage too.
    const std::string damaged[] = {
        "",
        "garbage",
        "chalice-settings 1\n4 1\nuser\nx\n",        // cut before the closing line
        "chalice-settings 1\n4 1\nuser\nx\nend 2\n", // wrong count
        "chalice-settings 1\n4 9\nuser\nx\nend 1\n", // wrong length
        "chalice-settings 2\nend 0\n",               // unknown version
    };
    for (const std::string& bytes : damaged)
    {
        // A new folder for each sample, so the file count below is not mixed up with files set
        // aside earlier.
        test_support::TempDir dir;
        WriteFile(dir / "settings", bytes);
        engine::LogCapture capture;
        engine::SettingsStore store(dir.Path());
        EXPECT_FALSE(store.Has("user")) << bytes;
        ASSERT_EQ(capture.Texts(engine::LogLevel::Warning).size(), 1U) << bytes;
        EXPECT_NE(capture.Texts(engine::LogLevel::Warning)[0].find("kept it as"), std::string::npos);

        store.Set("user", "new");
        // The flush writes a new file under the usual name and must leave the one set aside
        // untouched.
        ASSERT_TRUE(store.Flush());
        std::vector<std::filesystem::path> files = FilesIn(dir.Path());
        ASSERT_EQ(files.size(), 2U) << bytes;
        // "settings" sorts before "settings.unreadable-" because it is a prefix of it, so the two
        // indexes are fixed.
        EXPECT_EQ(files[0], "settings");
        EXPECT_TRUE(files[1].string().starts_with("settings.unreadable-")) << files[1];
        EXPECT_EQ(ReadFile(dir.Path() / files[1]), bytes);
    }
}

TEST(SettingsStore, WhatCannotBeReadIsSetAsideAsPrivateAsTheStoreWithoutWaiting)
{
    struct Case
    {
        const char* what;
        std::function<void(const std::filesystem::path&)> make;
    };
    const Case cases[] = {
        {"a damaged file another program left readable to all",
         [](const std::filesystem::path& file) {
             WriteFile(file, "garbage");
             ::chmod(file.c_str(), 0644);
         }},
        {"a FIFO, whose plain open waits for a writer for ever",
         [](const std::filesystem::path& file) { ::mkfifo(file.c_str(), 0644); }},
        {"a folder", [](const std::filesystem::path& file) { std::filesystem::create_directory(file); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        test_support::TempDir dir;
        const std::filesystem::path file = dir / "settings";
        c.make(file);
        engine::LogCapture capture;
        auto opened =
            std::async(std::launch::async, [&] { return std::make_unique<engine::SettingsStore>(dir.Path()); });
        if (opened.wait_for(std::chrono::seconds(10)) != std::future_status::ready)
        {
            // Let the blocked open go, so the test ends and reports.
            const int writer = ::open(file.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) ::close(writer);
            ADD_FAILURE() << "opening the store waited";
        }
        std::unique_ptr<engine::SettingsStore> store = opened.get();
        ASSERT_EQ(capture.Texts(engine::LogLevel::Warning).size(), 1U);
        EXPECT_NE(capture.Texts(engine::LogLevel::Warning)[0].find("kept it as"), std::string::npos)
            << capture.Texts(engine::LogLevel::Warning)[0];
        store->Set("k", "v");
        ASSERT_TRUE(store->Flush());
        std::vector<std::filesystem::path> files = FilesIn(dir.Path());
        ASSERT_EQ(files.size(), 2U);
        EXPECT_EQ(files[0], "settings");
        ASSERT_TRUE(files[1].string().starts_with("settings.unreadable-")) << files[1];
        struct stat info
        {
        };
        ASSERT_EQ(::lstat((dir / files[1].string()).c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600U);
    }
}

TEST(SettingsStore, LeftoverTemporaryFilesOfACrashedWriteAreRemoved)
{
    test_support::TempDir dir;
    {
        engine::SettingsStore store(dir.Path());
        store.Set("k", "v");
        ASSERT_TRUE(store.Flush());
    }
    WriteFile(dir / ".settings.tmp.Ab12Cd", "half a fi");
    // Opening the store is what clears the leftover; no flush is asked for, and the good file
    // beside it still loads.
    engine::SettingsStore store(dir.Path());
    EXPECT_EQ(store.Get("k"), "v");
    EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::filesystem::path>{"settings"});
}

TEST(KeyValueFile, DecodesWhatItEncodesAndNothingShorter)
{
    // The entries are picked to break a parser that goes by lines: an empty key, a key that looks
    // like the closing line and a value with a newline. Stored lengths are what keep them apart.
    engine::KeyValueMap entries = {{"", "empty key"}, {"end 1", "tricky\nkey"}, {"user", std::string(1000, 'x')}};
    std::string text = engine::KeyValueFile::Encode("kind", entries);
    EXPECT_EQ(engine::KeyValueFile::Decode("kind", text), entries);
    EXPECT_FALSE(engine::KeyValueFile::Decode("other", text));
    // Each cut is shorter than the full text, so each must fail to decode. Steps of 7 land in
    // length lines, keys and the long value without trying each byte.
    for (std::size_t cut = 0; cut < text.size(); cut += 7)
    {
        EXPECT_FALSE(engine::KeyValueFile::Decode("kind", text.substr(0, cut))) << cut;
    }
    // Bytes after the closing line are refused as well, so a file must match in full.
    EXPECT_FALSE(engine::KeyValueFile::Decode("kind", text + "x"));
}

TEST(DataDirectory, UsesTheOverrideThenXdgDataHomeThenHome)
{
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    // Copied because the pointer from getenv may stop being valid once setenv changes the
    // variable. Later the old pointer is just compared with null.
    std::string savedXdg = oldXdg != nullptr ? oldXdg : "";
    const char* oldHome = std::getenv("HOME");
    std::string savedHome = oldHome != nullptr ? oldHome : "";
    ::setenv("XDG_DATA_HOME", "/srv/data", 1);
    EXPECT_EQ(engine::DataDirectory::DefaultPath(), "/srv/data/chalice");
    ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
    ::setenv("HOME", "/home/player", 1);
    // A relative XDG_DATA_HOME is skipped, so the path falls back to the folder under HOME. The
    // environment is read on each call, since this result differs from the one above.
    EXPECT_EQ(engine::DataDirectory::DefaultPath(), "/home/player/.local/share/chalice");
    engine::DataDirectory::SetOverride("/tmp/chosen");
    // The override is used as given, without the application folder that DefaultPath appends.
    EXPECT_EQ(engine::DataDirectory::Path(), "/tmp/chosen");
    // An empty override clears the earlier one and brings the default back.
    engine::DataDirectory::SetOverride({});
    EXPECT_EQ(engine::DataDirectory::Path(), "/home/player/.local/share/chalice");
    if (oldHome != nullptr)
    {
        ::setenv("HOME", savedHome.c_str(), 1);
    }
    // An unset variable and an empty one are different states, so the variable is removed if it
    // was not there before.
    if (oldXdg != nullptr)
    {
        ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    }
    else
    {
        ::unsetenv("XDG_DATA_HOME");
    }
}

} // namespace
