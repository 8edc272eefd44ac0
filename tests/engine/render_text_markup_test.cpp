/*
 * Checks the parser that turns colour tags in a string into runs of text with an optional colour,
 * the function that strips such tags, and the colour lookups by name and by hex code. Parsing is
 * driven by a table of inputs and expected runs, compared run by run. The common rule is that a
 * tag counts only when it is well formed and its colour is known; otherwise its characters stay in
 * the text.
 */
#include "engine/render/named_colors.hpp"
#include "engine/render/text_markup.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

using namespace engine;

namespace {

const Color kRed{1, 0, 0, 1};
const Color kYellow{1, 1, 0, 1};
const Color kAqua{0, 1, 1, 1};
const Color kWhite{1, 1, 1, 1};
const Color kOrange{1, 165.0f / 255.0f, 0, 1};
const Color kTeal{0, 128.0f / 255.0f, 128.0f / 255.0f, 1};

// One input with the runs it must give. A run without a colour is text outside any accepted tag.
// The name becomes part of the test's name, so it must be letters, digits or underscores.
struct MarkupCase
{
    const char* name;
    std::string text;
    std::vector<MarkupRun> runs;
};

void PrintTo(const MarkupCase& c, std::ostream* out)
{
    *out << c.name;
}

class ColorMarkup : public ::testing::TestWithParam<MarkupCase>
{
};

TEST_P(ColorMarkup, SplitsIntoColouredRuns)
{
    const MarkupCase& c = GetParam();
    const std::vector<MarkupRun> runs = ParseColorMarkup(c.text);
    // Fatal, because the loop below indexes both lists with the same i.
    ASSERT_EQ(runs.size(), c.runs.size()) << c.text;
    for (std::size_t i = 0; i < runs.size(); ++i)
    {
        EXPECT_EQ(runs[i].text, c.runs[i].text) << c.text << " run " << i;
        // Also fatal: the expected colour is dereferenced below on the strength of the parsed one
        // being present.
        ASSERT_EQ(runs[i].color.has_value(), c.runs[i].color.has_value()) << c.text << " run " << i;
        if (runs[i].color)
        {
            // The tolerance is far below one step of an 8-bit channel, 1 / 255 or about 0.004, so
            // a neighbouring colour value fails.
            for (int k = 0; k < 4; ++k)
                EXPECT_NEAR((*runs[i].color)[k], (*c.runs[i].color)[k], 1e-4f) << c.text << " run " << i;
        }
    }
}

// Accepted tags nest, and a close returns to the colour outside: in "Nested", c is red again after
// b. Neighbouring runs of the same colour become one. A refused tag opens nothing: in
// "MalformedInsideGood" the nope tag stays as text, so the single close ends red and c has no
// colour. Hex codes of 3, 6 and 8 digits are taken, the last with alpha at the end, while one of 5
// is refused.
INSTANTIATE_TEST_SUITE_P(
    Table, ColorMarkup,
    ::testing::Values(
        MarkupCase{"Plain", "Init", {{"Init", std::nullopt}}}, MarkupCase{"Empty", "", {}},
        MarkupCase{"Named", "<color=red>AITurn</color>", {{"AITurn", kRed}}},
        MarkupCase{
            "DebugStrip",
            "Init, <color=white>BattleBegin</color>, <color=yellow>TurnBegin</color>, <color=aqua>PlayerTurn</color>",
            {{"Init, ", std::nullopt},
             {"BattleBegin", kWhite},
             {", ", std::nullopt},
             {"TurnBegin", kYellow},
             {", ", std::nullopt},
             {"PlayerTurn", kAqua}}},
        MarkupCase{"Hex", "a<color=#FF0000>b</color>c", {{"a", std::nullopt}, {"b", kRed}, {"c", std::nullopt}}},
        MarkupCase{
            "HexWithAlpha", "<color=#00808080>x</color>", {{"x", Color(0, 128 / 255.0f, 128 / 255.0f, 128 / 255.0f)}}},
        MarkupCase{"ShortHex", "<color=#ff0>x</color>", {{"x", kYellow}}},
        MarkupCase{"Quoted", "<color=\"orange\">x</color>", {{"x", kOrange}}},
        MarkupCase{"TagCaseIgnored", "<COLOR=Teal>x</Color>", {{"x", kTeal}}},
        MarkupCase{"Nested",
                   "<color=red>a<color=yellow>b</color>c</color>d",
                   {{"a", kRed}, {"b", kYellow}, {"c", kRed}, {"d", std::nullopt}}},
        MarkupCase{"UnclosedColoursTheRest", "x<color=red>yz", {{"x", std::nullopt}, {"yz", kRed}}},
        MarkupCase{"AdjacentSameColourMerges", "<color=red>a</color><color=red>b</color>", {{"ab", kRed}}},
        MarkupCase{"UnknownName", "<color=blurple>x</color>", {{"<color=blurple>x</color>", std::nullopt}}},
        MarkupCase{"BadHex", "<color=#12345>x", {{"<color=#12345>x", std::nullopt}}},
        MarkupCase{"NotClosedTag", "<color=red x", {{"<color=red x", std::nullopt}}},
        MarkupCase{"TagBrokenByAngle", "<color=red<b>", {{"<color=red<b>", std::nullopt}}},
        MarkupCase{"StrayClose", "a</color>b", {{"a</color>b", std::nullopt}}},
        MarkupCase{"OtherTagsAreText", "<b>bold</b> 3 < 4", {{"<b>bold</b> 3 < 4", std::nullopt}}},
        MarkupCase{"MalformedInsideGood",
                   "<color=red>a<color=nope>b</color>c",
                   {{"a<color=nope>b", kRed}, {"c", std::nullopt}}}),
    [](const ::testing::TestParamInfo<MarkupCase>& p) { return std::string(p.param.name); });

TEST(ColorMarkup, StripKeepsTextWithoutTags)
{
    // Stripping follows the parser's rule: the tag with the unknown colour x stays in the text.
    // The next line does the same around multi-byte characters, which must come through whole.
    EXPECT_EQ(StripColorMarkup("Init, <color=red>AITurn</color> <color=x>y"), "Init, AITurn <color=x>y");
    EXPECT_EQ(StripColorMarkup("Uživatele se <color=#00ff00>nepodařilo</color>"), "Uživatele se nepodařilo");
}

TEST(NamedColors, KnowsTheUsualNamesInAnyCase)
{
    struct Case
    {
        const char* name;
        Color color;
    };
    // As in the HTML colour names, green is half bright, 128 and not 255. Both spellings of grey,
    // and aqua and cyan, are pairs with equal values.
    const Case cases[] = {
        {"red", {1, 0, 0, 1}},
        {"green", {0, 128 / 255.0f, 0, 1}},
        {"blue", {0, 0, 1, 1}},
        {"yellow", {1, 1, 0, 1}},
        {"white", {1, 1, 1, 1}},
        {"black", {0, 0, 0, 1}},
        {"orange", kOrange},
        {"grey", {128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1}},
        {"gray", {128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1}},
        {"aqua", kAqua},
        {"Cyan", kAqua},
        {"MAGENTA", {1, 0, 1, 1}},
    };
    for (const Case& c : cases)
    {
        const auto found = NamedColor(c.name);
        ASSERT_TRUE(found) << c.name;
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR((*found)[k], c.color[k], 1e-4f) << c.name;
    }
    // A name must match as a whole, so "reddish" does not pass for red. A hex colour needs its
    // leading # and valid digits after it.
    EXPECT_FALSE(NamedColor("reddish"));
    EXPECT_FALSE(NamedColor(""));
    EXPECT_FALSE(HexColor("#GG0000"));
    EXPECT_FALSE(HexColor("FF0000"));
    EXPECT_FALSE(HexColor("#"));
}

} // namespace
