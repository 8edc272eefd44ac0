/*
 * Checks that secrets survive from one store instance to the next while their plain bytes stay out
 * of the data folder. The tests write through one CredentialStore, then either open another on the
 * same temporary folder or read the raw files with ReadFile and Mode. One test rewrites the sealed
 * file by hand and removes the key, to show that unreadable entries become absent values with
 * warnings.
 */
#include "engine/log/log.hpp"
#include "engine/store/credential_store.hpp"
#include "engine/store/settings_store.hpp"
#include "tests/support/temp_dir.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>

namespace {

// Reads raw bytes without newline translation. A file that cannot be opened gives an empty string,
// not an error.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

// Returns the permission bits alone: a regular file's 0100600 masked with 0777 gives 0600. If stat
// fails, the expectation reports it and the zeroed struct yields 0.
unsigned Mode(const std::filesystem::path& path)
{
    // The struct keyword is needed because the function stat hides the type of the same name.
    struct stat info
    {
    };
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 0777;
}

constexpr const char* secret = "Tábor-1420-heslo";

TEST(CredentialStore, KeepsASecretAcrossInstances)
{
    test_support::TempDir dir;
    {
        engine::CredentialStore store(dir.Path());
        EXPECT_FALSE(store.Get("password"));
        ASSERT_TRUE(store.Set("password", secret));
        // An empty secret is a stored value, distinct from an absent one; the reopened store must
        // return an empty string here, not nullopt.
        ASSERT_TRUE(store.Set("other", ""));
        EXPECT_EQ(store.Get("password"), std::optional<std::string>(secret));
    }
    engine::CredentialStore reopened(dir.Path());
    EXPECT_EQ(reopened.Get("password"), std::optional<std::string>(secret));
    EXPECT_EQ(reopened.Get("other"), std::optional<std::string>(""));
    ASSERT_TRUE(reopened.Delete("password"));
    EXPECT_FALSE(reopened.Has("password"));
    // Deleting a name that is already gone still succeeds, unlike SettingsStore::Delete, which
    // returns false for an absent key.
    EXPECT_TRUE(reopened.Delete("password"));
    EXPECT_TRUE(engine::CredentialStore(dir.Path()).Has("other"));
}

TEST(CredentialStore, FilesAreTheUsersOnlyAndNeverHoldTheSecretInTheClear)
{
    test_support::TempDir dir;
    {
        engine::SettingsStore settings(dir.Path());
        settings.Set("user", "jan");
        settings.Set("password", "");
        ASSERT_TRUE(settings.Flush());
    }
    engine::CredentialStore store(dir.Path());
    ASSERT_TRUE(store.Set("password", secret));

    EXPECT_EQ(Mode(store.Folder()), 0700U);
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.Path()))
    {
        if (!entry.is_regular_file())
        {
            continue;
        }
        ++files;
        std::string bytes = ReadFile(entry.path());
        EXPECT_EQ(bytes.find(secret), std::string::npos) << entry.path();
        // Searching for the first word as well catches a secret that was split up or written in
        // part.
        EXPECT_EQ(bytes.find("Tábor"), std::string::npos) << entry.path();
        EXPECT_EQ(Mode(entry.path()), 0600U) << entry.path();
    }
    // The exact count keeps the loop from passing on an empty folder, and a leftover temporary
    // file would make it four.
    EXPECT_EQ(files, 3); // settings, key, secrets
}

TEST(CredentialStore, EachWriteUsesAFreshNonce)
{
    test_support::TempDir dir;
    engine::CredentialStore store(dir.Path());
    ASSERT_TRUE(store.Set("password", secret));
    std::string first = ReadFile(store.Folder() / "secrets");
    // Name and value are the same as before, so any difference in the bytes comes from the sealing
    // itself.
    ASSERT_TRUE(store.Set("password", secret));
    EXPECT_NE(ReadFile(store.Folder() / "secrets"), first);
}

TEST(CredentialStore, ATamperedOrMovedEntryReadsAsAbsentWithAWarning)
{
    test_support::TempDir dir;
    {
        engine::CredentialStore store(dir.Path());
        ASSERT_TRUE(store.Set("password", secret));
        ASSERT_TRUE(store.Set("pin", "1234"));
    }
    std::filesystem::path secrets = dir / "credentials" / "secrets";
    std::string bytes = ReadFile(secrets);
    // Swap the two sealed values: each is bound to its own name, so neither opens under the other.
    std::size_t pinAt = bytes.find("\npin\n") + 5;
    std::size_t pinEnd = bytes.find('\n', pinAt);
    std::size_t passwordAt = bytes.find("\npassword\n") + 10;
    std::size_t passwordEnd = bytes.find('\n', passwordAt);
    std::string pinValue = bytes.substr(pinAt, pinEnd - pinAt);
    std::string passwordValue = bytes.substr(passwordAt, passwordEnd - passwordAt);
    // The rebuilt file keeps correct name lengths (8 and 3), value lengths and entry count, so it
    // still parses and the failure falls on the two entries themselves, one warning each.
    std::string swapped = "chalice-credentials 1\n8 " + std::to_string(pinValue.size()) + "\npassword\n" + pinValue +
                          "\n3 " + std::to_string(passwordValue.size()) + "\npin\n" + passwordValue + "\nend 2\n";
    {
        std::ofstream out(secrets, std::ios::binary | std::ios::trunc);
        out << swapped;
    }
    engine::LogCapture capture;
    engine::CredentialStore store(dir.Path());
    EXPECT_FALSE(store.Get("password"));
    EXPECT_FALSE(store.Get("pin"));
    EXPECT_EQ(capture.Texts(engine::LogLevel::Warning).size(), 2U);

    // A lost key makes the old entries unreadable but the store keeps working.
    std::filesystem::remove(dir / "credentials" / "key");
    engine::CredentialStore fresh(dir.Path());
    EXPECT_FALSE(fresh.Get("password"));
    ASSERT_TRUE(fresh.Set("password", "new"));
    EXPECT_EQ(engine::CredentialStore(dir.Path()).Get("password"), std::optional<std::string>("new"));
}

} // namespace
