/*
 * Checks the hand-written number conversion against known results. Text produced by the fallback
 * is compared with std::to_chars for the same value and type, and parsing is compared with a table
 * that gives the result, the value and the number of characters read. Overflow is tested apart
 * from the table because it reports a different error.
 */
#include "engine/core/char_conv.hpp"

#include <charconv>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The fallback for toolchains without floating-point to_chars must write what the standard
// library writes; here, where the standard one exists, it is the reference.
template <class T> std::string Standard(T value)
{
    char buffer[512];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

TEST(CharConv, FallbackWritesTheShortestTextLikeTheStandardLibrary)
{
    // The values include the edges of the range and of the notation: negative zero, the smallest
    // normal float, 16777216 (2 to the power 24), and numbers near the switch to exponents.
    const std::vector<float> floats = {0.0f,   -0.0f,       0.1f,  1.0f,    100.0f,          123.456f,
                                       1e-5f,  0.001f,      1e20f, 3.4e38f, 1.17549435e-38f, 2.5f,
                                       -7.25f, 16777216.0f, 0.3f,  1e7f};
    for (float value : floats)
        EXPECT_EQ(engine::char_conv_detail::Shortest(value), Standard(value)) << value;
    const std::vector<double> doubles = {0.1, 1.0 / 3.0, 1e300, 5e-324, 123456789012.0, -0.000123, 1e16, 2e15};
    for (double value : doubles)
        EXPECT_EQ(engine::char_conv_detail::Shortest(value), Standard(value)) << value;
}

TEST(CharConv, FallbackReadsOnlyWhatFromCharsReads)
{
    struct Case
    {
        std::string text;
        bool ok;
        double value;
        std::size_t used;
    };
    // Parsing stops at the first character that does not fit: "-2e3x" uses four characters, and
    // "0x10" is read as a plain 0 with one character used. Leading spaces and plus signs are
    // refused.
    const std::vector<Case> cases = {
        {"1.5", true, 1.5, 3},  {"-2e3x", true, -2000.0, 4}, {" 1", false, 0, 0}, {"+1", false, 0, 0},
        {"0x10", true, 0.0, 1}, {".25", true, 0.25, 3},      {"", false, 0, 0},   {"abc", false, 0, 0},
    };
    for (const Case& c : cases)
    {
        double value = -1.0;
        auto result = engine::char_conv_detail::ParseDecimal(c.text.data(), c.text.data() + c.text.size(), value);
        EXPECT_EQ(result.ec == std::errc{}, c.ok) << c.text;
        if (!c.ok) continue;
        EXPECT_DOUBLE_EQ(value, c.value) << c.text;
        EXPECT_EQ(static_cast<std::size_t>(result.ptr - c.text.data()), c.used) << c.text;
    }
    double huge = 0;
    const std::string tooLarge = "1e999";
    EXPECT_EQ(engine::char_conv_detail::ParseDecimal(tooLarge.data(), tooLarge.data() + tooLarge.size(), huge).ec,
              std::errc::result_out_of_range);
}

} // namespace
