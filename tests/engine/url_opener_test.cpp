/*
 * Checks which URLs the opener accepts, what it records, and how it hands a URL to an external
 * launcher program. The launcher runs as its own process, so the test that really starts one uses
 * a small script that writes its arguments to a file and then waits for that file. The other tests
 * start nothing and look at return values, recorded URLs and captured warnings.
 */
#include "engine/log/log.hpp"
#include "engine/platform/url_opener.hpp"
#include "tests/support/temp_dir.hpp"

#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

namespace {

// Waits for the ".done" file and not for the output itself, because the script creates it last and
// the output is complete by then. After ten seconds it reads whatever exists; a missing file gives
// an empty list, which makes the caller's comparison fail.
std::vector<std::string> WaitForLines(const std::filesystem::path& path)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!std::filesystem::exists(path.string() + ".done") && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
    {
        lines.push_back(line);
    }
    return lines;
}

TEST(UrlOpener, AllowsOnlyAbsoluteHttpAndHttpsUrls)
{
    struct Case
    {
        const char* url;
        bool allowed;
    };
    // The scheme is matched regardless of case and must be the very start of the text, followed by
    // a host. Spaces, tabs and line breaks are refused, while characters special to a shell are
    // allowed.
    const Case cases[] = {
        {"https://www.example.cz/", true},
        {"http://example.cz/register?from=game#top", true},
        {"HTTPS://EXAMPLE.CZ", true},
        {"https://example.cz/a;b$(c)'d'", true},
        {"", false},
        {"example.cz", false},
        {"https://", false},
        {"https:///path", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"ftp://example.cz/", false},
        {"-https://example.cz/", false},
        {"https://example.cz/ --new-window", false},
        {"https://example.cz/\nsecond", false},
        {"https://example.cz/\t", false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(engine::UrlOpener::IsAllowedUrl(c.url), c.allowed) << c.url;
    }
}

TEST(UrlOpener, RecordModeRecordsAllowedUrlsAndRefusesOthersWithAWarning)
{
    engine::LogCapture capture;
    engine::UrlOpener opener;
    opener.SetMode(engine::UrlOpener::Mode::Record);
    // No such program exists, yet Open() succeeds below: record mode notes the URL without
    // starting the launcher.
    opener.SetLauncher("/nonexistent/launcher");
    EXPECT_TRUE(opener.Open("https://www.example.cz/"));
    EXPECT_FALSE(opener.Open("file:///etc/passwd"));
    EXPECT_EQ(opener.Opened(), std::vector<std::string>{"https://www.example.cz/"});
    EXPECT_EQ(capture.Texts(engine::LogLevel::Warning).size(), 1U);
}

TEST(UrlOpener, HandsTheUrlToTheLauncherAsOneArgumentWithoutAShell)
{
    test_support::TempDir dir;
    std::filesystem::path launcher = dir / "launcher";
    std::filesystem::path out = dir / "arguments";
    {
        std::ofstream script(launcher);
        // Prints each argument on its own line, so a URL that was split or expanded on the way
        // would show up as different lines.
        script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << out.string() << "'\ntouch '"
               << out.string() << ".done'\n";
    }
    ::chmod(launcher.c_str(), 0700);
    // This file can appear only if something executes the command embedded in the URL.
    std::filesystem::path marker = dir / "injected";

    engine::UrlOpener opener;
    opener.SetLauncher(launcher.string());
    // Characters a shell would act on; passed straight to exec they are only text.
    std::string url = "https://example.cz/?a=$(touch${IFS}" + marker.string() + ");touch&b=`id`|x'\"";
    ASSERT_TRUE(opener.Open(url));
    EXPECT_EQ(WaitForLines(out), std::vector<std::string>{url});
    EXPECT_FALSE(std::filesystem::exists(marker));
    EXPECT_EQ(opener.Opened(), std::vector<std::string>{url});
}

TEST(UrlOpener, AMissingLauncherIsReported)
{
    engine::LogCapture capture;
    engine::UrlOpener opener;
    opener.SetLauncher("/nonexistent/launcher");
    EXPECT_FALSE(opener.Open("https://www.example.cz/"));
    // A bare name that cannot be found must fail just like a missing path: false, one warning, and
    // nothing recorded as opened.
    opener.SetLauncher("no-such-program-chalice");
    EXPECT_FALSE(opener.Open("https://www.example.cz/"));
    EXPECT_TRUE(opener.Opened().empty());
    EXPECT_EQ(capture.Texts(engine::LogLevel::Warning).size(), 2U);
}

} // namespace
