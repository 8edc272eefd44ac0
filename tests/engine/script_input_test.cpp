/*
 * Checks how input scripts are turned into commands, one line at a time, and how faults are
 * worded. Good scripts are compared field by field through the command list, which reuses the same
 * few fields for different kinds: a position goes into "from", for instance, whether it belongs to
 * a click, a move or a touch. Bad scripts are compared through the error list, where each message
 * carries the line number and the offending line.
 */
#include "engine/script/input_script.hpp"

#include <gtest/gtest.h>

using namespace engine;
using Kind = ScriptCommand::Kind;

TEST(InputScript, ParsesEveryCommand)
{
    const auto result = ParseInputScript("# demo\n"
                                         "frames 3\n"
                                         "\n"
                                         "wait 0.5\r\n"
                                         "click 10 20\n"
                                         "press 1.5 2\n"
                                         "release 3 4\n"
                                         "drag 0 0 100 50 0.25\n"
                                         "key Escape\n"
                                         "type Příliš žluťoučký kůň\n"
                                         "screenshot /tmp/shot one.png\n"
                                         "quit\n");
    // GoogleTest evaluates the streamed message only on failure, so front() is not called after a
    // good parse.
    ASSERT_TRUE(result.Ok()) << result.errors.front();
    // Twelve lines give ten commands, as the comment and the empty line produce none.
    ASSERT_EQ(result.commands.size(), 10u);
    const auto& c = result.commands;
    EXPECT_EQ(c[0].kind, Kind::Frames);
    EXPECT_EQ(c[0].frames, 3);
    EXPECT_EQ(c[0].lineNumber, 2);
    EXPECT_EQ(c[1].kind, Kind::Wait);
    // This line ends in a carriage return and a newline; the former must not become part of the
    // number.
    EXPECT_DOUBLE_EQ(c[1].seconds, 0.5);
    EXPECT_EQ(c[2].kind, Kind::Click);
    EXPECT_EQ(c[2].from, Vec2(10, 20));
    EXPECT_EQ(c[3].from, Vec2(1.5f, 2));
    EXPECT_EQ(c[4].kind, Kind::Release);
    EXPECT_EQ(c[5].kind, Kind::Drag);
    // A drag takes its start in "from", its end in "to" and its duration in "seconds".
    EXPECT_EQ(c[5].to, Vec2(100, 50));
    EXPECT_DOUBLE_EQ(c[5].seconds, 0.25);
    EXPECT_EQ(c[6].key, Key::Escape);
    // The text is the rest of the line, inner spaces and non-ASCII letters included, rather than a
    // single word. The screenshot path works the same way.
    EXPECT_EQ(c[7].text, "Příliš žluťoučký kůň");
    EXPECT_EQ(c[8].text, "/tmp/shot one.png");
    EXPECT_EQ(c[9].kind, Kind::Quit);
}

TEST(InputScript, ParsesHeldKeysHoverTouchesAndLogExpectations)
{
    // Key names are accepted in either case, as "LEFT" shows. The last line ends in two spaces,
    // which the expected text below no longer has, while its quotes are kept.
    const auto result = ParseInputScript("key-down left\n"
                                         "key-up LEFT\n"
                                         "move 12 34.5\n"
                                         "touch-down 0 100 200\n"
                                         "touch-move 1 110 210\n"
                                         "touch-up 0 120 220\n"
                                         "expect-log Scene \"0 Demo\" loaded  \n");
    ASSERT_TRUE(result.Ok()) << result.errors.front();
    ASSERT_EQ(result.commands.size(), 7u);
    const auto& c = result.commands;
    EXPECT_EQ(c[0].kind, Kind::KeyDown);
    EXPECT_EQ(c[0].key, Key::Left);
    EXPECT_EQ(c[1].kind, Kind::KeyUp);
    EXPECT_EQ(c[2].kind, Kind::Move);
    EXPECT_EQ(c[2].from, Vec2(12, 34.5f));
    EXPECT_EQ(c[3].kind, Kind::TouchDown);
    // Touch commands put the finger id before the coordinates, so 0 is the finger and (100, 200)
    // the position.
    EXPECT_EQ(c[3].finger, 0);
    EXPECT_EQ(c[3].from, Vec2(100, 200));
    EXPECT_EQ(c[4].kind, Kind::TouchMove);
    EXPECT_EQ(c[4].finger, 1);
    EXPECT_EQ(c[5].kind, Kind::TouchUp);
    EXPECT_EQ(c[5].from, Vec2(120, 220));
    EXPECT_EQ(c[6].kind, Kind::ExpectLog);
    EXPECT_EQ(c[6].text, "Scene \"0 Demo\" loaded");
}

TEST(InputScript, EveryBadLineIsReportedWithItsNumber)
{
    struct Case
    {
        const char* line;
        const char* expected;
    };
    // Two sorts of fault are told apart: a wrong number of arguments gets the command's usage, a
    // value that does not fit gets the rule it breaks. "wait nan" matters because NaN can parse as
    // a number and is not less than zero, so a plain check for negatives would accept it.
    const Case cases[] = {
        {"clck 1 2", "line 1: unknown command: \"clck 1 2\""},
        {"frames", "line 1: expected \"frames N\": \"frames\""},
        {"frames -1", "line 1: frame count must be a whole number of at least 0: \"frames -1\""},
        {"frames 2.5", "line 1: frame count must be a whole number of at least 0: \"frames 2.5\""},
        {"wait soon", "line 1: seconds must be a number of at least 0: \"wait soon\""},
        {"click 1", "line 1: expected \"click X Y\": \"click 1\""},
        {"press x 2", "line 1: coordinates must be numbers: \"press x 2\""},
        {"drag 0 0 1 1", "line 1: expected \"drag X1 Y1 X2 Y2 SECONDS\": \"drag 0 0 1 1\""},
        {"drag 0 0 1 1 -2", "line 1: coordinates and seconds must be numbers, seconds at least 0: \"drag 0 0 1 1 -2\""},
        {"key F13",
         "line 1: unknown key (left, right, up, down, space, enter, escape, back, backspace, tab): \"key F13\""},
        {"type", "line 1: expected \"type TEXT\": \"type\""},
        {"screenshot", "line 1: expected \"screenshot PATH\": \"screenshot\""},
        {"quit now", "line 1: expected \"quit\": \"quit now\""},
        {"wait nan", "line 1: seconds must be a number of at least 0: \"wait nan\""},
        {"move 1", "line 1: expected \"move X Y\": \"move 1\""},
        {"touch-down 1 2", "line 1: expected \"touch-down ID X Y\": \"touch-down 1 2\""},
        {"touch-move -1 2 3", "line 1: finger id must be a whole number of at least 0: \"touch-move -1 2 3\""},
        {"touch-up 0 x 3", "line 1: coordinates must be numbers: \"touch-up 0 x 3\""},
        {"key-down", "line 1: expected \"key-down NAME\": \"key-down\""},
        {"key-up F1",
         "line 1: unknown key (left, right, up, down, space, enter, escape, back, backspace, tab): \"key-up F1\""},
        {"expect-log", "line 1: expected \"expect-log TEXT\": \"expect-log\""},
    };
    for (const auto& c : cases)
    {
        const auto result = ParseInputScript(c.line);
        // Exactly one error per bad line, and fatal because the first one is read next.
        ASSERT_EQ(result.errors.size(), 1u) << c.line;
        EXPECT_EQ(result.errors[0], c.expected);
    }

    // A bad line does not end the parsing: both faults are collected, and the good lines between
    // them still count towards the numbering.
    const auto several = ParseInputScript("frames 1\nbogus\nframes 2\nclick a b\n");
    ASSERT_EQ(several.errors.size(), 2u);
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(several.errors[0].rfind("line 2:", 0), 0u);
    EXPECT_EQ(several.errors[1].rfind("line 4:", 0), 0u);
}

TEST(InputScript, MissingFileIsAnError)
{
    const auto result = LoadInputScript("/nonexistent/script.txt");
    // Nothing was read, so the message names the file and has no line number.
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_EQ(result.errors[0], "cannot read script file \"/nonexistent/script.txt\"");
}
