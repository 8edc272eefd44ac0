/*
 * Exercises the static log functions through their two destinations, an in-memory capture and a
 * file, and then the formatter that fills numbered placeholders. A capture or an open file
 * receives only what is logged during its lifetime, so the tests wrap the log calls in a scope or
 * an open and close pair and then compare the text exactly. The formatter has no state and is
 * checked by a table of results.
 */
#include "engine/log/format.hpp"
#include "engine/log/log.hpp"
#include "tests/support/temp_dir.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace {

enum class Status
{
    Ok,
    Error,
};

// Format uses this function to print a Status, which is how Status::Error becomes "eventStatus:
// ERROR" below. It has to stay in the namespace of Status so that argument-dependent lookup finds
// it.
std::string ToText(Status status)
{
    return status == Status::Ok ? "OK" : "ERROR";
}

TEST(LogCapture, CollectsMessagesWithTheirLevelsInOrder)
{
    engine::LogCapture capture;
    engine::Log::Info("GameController.ResetGameState()");
    engine::Log::Warning("UUID is not valid!");
    engine::Log::Error("Settings prefab is missing!");
    engine::Log::Info("Progress saved:\n{\"_pf\":1}");

    std::vector<engine::LogLine> expected = {
        {engine::LogLevel::Info, "GameController.ResetGameState()"},
        {engine::LogLevel::Warning, "UUID is not valid!"},
        {engine::LogLevel::Error, "Settings prefab is missing!"},
        {engine::LogLevel::Info, "Progress saved:\n{\"_pf\":1}"},
    };
    EXPECT_EQ(capture.Lines(), expected);
    EXPECT_EQ(capture.Texts(engine::LogLevel::Warning), std::vector<std::string>{"UUID is not valid!"});
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "Settings prefab is missing!"));
    // The text was logged, but as an error, so Contains must compare the level too.
    EXPECT_FALSE(capture.Contains(engine::LogLevel::Info, "Settings prefab is missing!"));
    capture.Clear();
    EXPECT_TRUE(capture.Lines().empty());
}

TEST(LogCapture, NestedCapturesEachSeeWhatWasWrittenInTheirLifetime)
{
    engine::LogCapture outer;
    engine::Log::Info("before");
    {
        engine::LogCapture inner;
        engine::Log::Info("during");
        // The inner capture must neither see "before" nor keep "during" from the outer one.
        EXPECT_EQ(inner.Texts(engine::LogLevel::Info), std::vector<std::string>{"during"});
    }
    engine::Log::Info("after");
    EXPECT_EQ(outer.Texts(engine::LogLevel::Info), (std::vector<std::string>{"before", "during", "after"}));
}

TEST(LogFile, AppendsTimestampedLinesWithTheirLevel)
{
    test_support::TempDir dir;
    ASSERT_TRUE(engine::Log::OpenFile(dir / "game.log"));
    engine::Log::Warning("Wrong input dimensions 0, 5 !");
    engine::Log::CloseFile();
    // Logged after the close; the exact match on the end of the text below would fail if this
    // reached the file.
    engine::Log::Info("not in the file");

    std::ifstream in(dir / "game.log");
    std::stringstream content;
    content << in.rdbuf();
    std::string text = content.str();
    // 2024-05-01T12:34:56.789Z [warning] ...
    ASSERT_GE(text.size(), 25U);
    // The time differs on each run, so only its shape is checked: a four-digit year puts a dash at
    // index 4, the date ends at index 10, and 23 characters precede the Z.
    EXPECT_EQ(text[4], '-');
    EXPECT_EQ(text[10], 'T');
    EXPECT_EQ(text.substr(23), "Z [warning] Wrong input dimensions 0, 5 !\n");

    EXPECT_FALSE(engine::Log::OpenFile(dir / "missing-folder" / "game.log"));
}

TEST(Format, FillsNumberedPlaceholdersWithTheTextFormOfValues)
{
    struct Case
    {
        std::string actual;
        std::string expected;
    };
    // Placeholders without a matching argument, a number or a closing brace are copied unchanged.
    // Doubled braces give one literal brace, so "{{{0}}}" with 1 reads as "{", "1", "}".
    const Case cases[] = {
        {engine::Format("Loaded {0} of {1}", 3, 10), "Loaded 3 of 10"},
        {engine::Format("{1} before {0}", "a", std::string("b")), "b before a"},
        {engine::Format("{0} : {1}", 0, 12), "0 : 12"},
        {engine::Format("Wrong input dimensions {0}, {1} !", 1280.5F, -0.25), "Wrong input dimensions 1280.5, -0.25 !"},
        {engine::Format("{0} {1} {2}", 1.0F, 0.1F, 1e-5F), "1 0.1 1e-05"},
        {engine::Format("{0}{0}", 'x'), "xx"},
        {engine::Format("{0}/{1}", true, false), "true/false"},
        {engine::Format("eventStatus: {0}", Status::Error), "eventStatus: ERROR"},
        {engine::Format("{0} {1} {2}", std::int64_t{-9000000000}, 7U, static_cast<unsigned char>(200)),
         "-9000000000 7 200"},
        {engine::Format("{{0}} is {0}", 5), "{0} is 5"},
        {engine::Format("kept: {2} {x} {} {0", 1), "kept: {2} {x} {} {0"},
        {engine::Format("no placeholders"), "no placeholders"},
        {engine::Format("{{}} and {{{0}}}", 1), "{} and {1}"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.actual, c.expected);
    }
}

} // namespace
