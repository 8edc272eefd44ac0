#include "app/app_options.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

app::OptionsResult Parse(std::vector<std::string> words)
{
    // The program's name takes index 0, as in a real argv, so the first option stands at index 1.
    words.insert(words.begin(), "chalice");
    std::vector<const char*> argv;
    // The pointers borrow from the strings in `words`, so the vector must not grow after this
    // loop: a reallocation could leave them dangling.
    for (const auto& w : words)
        argv.push_back(w.c_str());
    return app::ParseAppOptions(static_cast<int>(argv.size()), argv.data());
}

TEST(AppOptions, ReadsEveryOption)
{
    const auto r = Parse({"--headless", "--scene", "1 Home", "--max-seconds", "2.5", "--quit-on-scene", "4 Summary",
                          "--data-dir", "/tmp/d", "--log", "/tmp/l.txt", "--seed", "42", "--size", "800x600",
                          "--fullscreen", "--content-dir", "/tmp/c", "--portal-trace"});
    ASSERT_FALSE(r.exitCode) << r.message;
    const auto& o = r.options;
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.fullscreen);
    EXPECT_EQ(o.scene, "1 Home");
    EXPECT_DOUBLE_EQ(*o.maxSeconds, 2.5);
    EXPECT_EQ(o.quitOnScene, "4 Summary");
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.logPath, "/tmp/l.txt");
    EXPECT_EQ(*o.seed, 42u);
    EXPECT_EQ(o.width, 800);
    EXPECT_EQ(o.height, 600);
    EXPECT_EQ(o.contentDir, "/tmp/c");
    EXPECT_TRUE(o.portal.trace);
}

TEST(AppOptions, DefaultsAreAWindowOfTheDesignAspect)
{
    const auto r = Parse({});
    ASSERT_FALSE(r.exitCode);
    EXPECT_FALSE(r.options.headless);
    EXPECT_EQ(r.options.width, 1280);
    EXPECT_EQ(r.options.height, 720);
    EXPECT_FALSE(r.options.seed);
    EXPECT_FALSE(r.options.maxSeconds);
    EXPECT_FALSE(r.options.portal.trace);
}

TEST(AppOptions, BadOptionsStopWithAMessageAndCode2)
{
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},
        {"--size", "12x"},
        {"--size", "800"},
        {"--size", "10x10"},
        {"--max-seconds", "-1"},
        {"--max-seconds", "soon"},
        // Limits that never come: the run would go on for ever.
        {"--max-seconds", "nan"},
        {"--max-seconds", "NaN"},
        {"--max-seconds", "inf"},
        {"--max-seconds", "0"},
        {"--seed", "minus"},
        {"--script", "/nonexistent/file"},
        {"--scene"},
    };
    for (const auto& words : cases)
    {
        const auto r = Parse(words);
        ASSERT_TRUE(r.exitCode) << words.front() << " " << (words.size() > 1 ? words[1] : "");
        EXPECT_EQ(*r.exitCode, 2) << words.front();
        EXPECT_NE(r.message.find("chalice: "), std::string::npos) << r.message;
    }
}

TEST(AppOptions, HelpAndVersionStopWithCode0)
{
    const auto help = Parse({"--help"});
    ASSERT_TRUE(help.exitCode);
    EXPECT_EQ(*help.exitCode, 0);
    EXPECT_NE(help.message.find("--headless"), std::string::npos);
    const auto version = Parse({"--version"});
    ASSERT_TRUE(version.exitCode);
    EXPECT_EQ(version.message.rfind("chalice ", 0), 0u);
}

} // namespace
