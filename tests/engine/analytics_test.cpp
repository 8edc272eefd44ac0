/*
 * Checks that the analytics sink writes one JSON line per event to analytics.jsonl, and that a
 * payload keeps its keys in the order they were first set. Events go to a sink on a temporary
 * directory and the file is read back as raw text. The time stamp differs from run to run, so it
 * is cut out and compared as a time.
 */
#include "engine/json/json_record.hpp"
#include "engine/log/log.hpp"
#include "engine/platform/analytics.hpp"
#include "tests/support/temp_dir.hpp"

#include <chrono>
#include <ctime>
#include <fstream>
#include <gtest/gtest.h>

namespace {

std::vector<std::string> Lines(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
    {
        lines.push_back(line);
    }
    return lines;
}

std::chrono::system_clock::time_point ParseUtc(const std::string& text)
{
    std::tm utc{};
    int millis = 0;
    EXPECT_EQ(std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d.%3dZ", &utc.tm_year, &utc.tm_mon, &utc.tm_mday,
                          &utc.tm_hour, &utc.tm_min, &utc.tm_sec, &millis),
              7)
        << text;
    // The field count alone would accept short fields or a missing final Z. The fixed width of 24,
    // as in 2024-01-02T03:04:05.678Z, rules those out.
    EXPECT_EQ(text.size(), 24U) << text;
    utc.tm_year -= 1900;
    utc.tm_mon -= 1;
    // timegm reads the fields as UTC; mktime would shift them by the machine's time zone.
    return std::chrono::system_clock::from_time_t(timegm(&utc)) + std::chrono::milliseconds(millis);
}

TEST(AnalyticsSink, WritesOneJsonLinePerEventWithTimeNameAndOrderedPayload)
{
    test_support::TempDir dir;
    engine::AnalyticsSink sink(dir.Path());
    // Rounded down because the stamp holds whole milliseconds: one taken in the same millisecond
    // would otherwise seem earlier than this. The upper bound needs no rounding.
    auto before = std::chrono::floor<std::chrono::milliseconds>(std::chrono::system_clock::now());
    ASSERT_TRUE(sink.SendCustomEvent("HomeOpen", {}));
    engine::AnalyticsPayload payload{{"LevelId", std::int64_t{7}}, {"Comment", "vítěz \"1\""}};
    payload.Set("Version", "1.2.0");
    ASSERT_TRUE(sink.SendCustomEvent("SettingsLogin", payload));
    auto after = std::chrono::system_clock::now();

    EXPECT_EQ(sink.FilePath(), dir / "analytics.jsonl");
    std::vector<std::string> lines = Lines(sink.FilePath());
    ASSERT_EQ(lines.size(), 2U);
    const std::string stamp = R"({"time":")";
    ASSERT_TRUE(lines[0].starts_with(stamp));
    // Skips the fixed prefix and the 24 characters of time, leaving text that can be compared
    // exactly.
    EXPECT_EQ(lines[0].substr(stamp.size() + 24), R"(","event":"HomeOpen","data":{}})");
    EXPECT_EQ(lines[1].substr(stamp.size() + 24),
              R"(","event":"SettingsLogin","data":{"LevelId":7,"Comment":"vítěz \"1\"","Version":"1.2.0"}})");
    for (const std::string& line : lines)
    {
        auto time = ParseUtc(line.substr(stamp.size(), 24));
        EXPECT_GE(time, before);
        EXPECT_LE(time, after);
    }
}

TEST(AnalyticsPayload, SettingAnExistingKeyReplacesItInPlace)
{
    engine::AnalyticsPayload payload{{"Version", "caller's"}, {"Comment", "c"}};
    payload.Set("Version", "1.0");
    ASSERT_EQ(payload.Entries().size(), 2U);
    EXPECT_EQ(payload.Entries()[0].first, "Version");
    EXPECT_EQ(std::get<std::string>(payload.Entries()[0].second), "1.0");
    ASSERT_NE(payload.Find("Comment"), nullptr);
    EXPECT_EQ(payload.Find("LevelId"), nullptr);
}

TEST(AnalyticsSink, RefusesANamelessEventAndReportsAnUnwritableFile)
{
    test_support::TempDir dir;
    engine::LogCapture capture;
    engine::AnalyticsSink sink(dir.Path());
    EXPECT_FALSE(sink.SendCustomEvent("", {}));
    // A directory under the file's name makes opening it for writing fail.
    std::filesystem::create_directory(dir / "analytics.jsonl");
    EXPECT_FALSE(sink.SendCustomEvent("HomeOpen", {}));
    EXPECT_EQ(capture.Texts(engine::LogLevel::Warning).size(), 2U);
}

} // namespace
