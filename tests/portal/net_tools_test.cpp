/*
 * Table tests for small helpers that need no client or server: the UUID check, Base64 coding of
 * text, the completeness check of credentials and the metric signature. Each input is handed
 * straight to a function and its result compared, so the cases are independent of one another.
 * Missing input is passed as an empty optional and kept distinct from empty text where the
 * function allows it.
 */
#include "portal/net/coder.hpp"
#include "portal/net/data/credentials.hpp"
#include "portal/net/metric.hpp"
#include "portal/net/validator.hpp"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <string>

namespace {

using Zelvor::Network::Metric;
using Zelvor::Tools::Coder;
using Zelvor::Tools::Validator;

TEST(Validator, IsUuidTable)
{
    // Hyphens are required and letter case is free. One brace is allowed at either end, and
    // neither needs its partner, but a doubled brace fails. The whole text must match, so even a
    // trailing line break is refused.
    const struct
    {
        std::optional<std::string> text;
        bool expected;
    } cases[] = {
        {"d062abba-179e-4264-b38d-c018292ba61c", true},
        {"D062ABBA-179E-4264-B38D-C018292BA61C", true},
        {"{d062abba-179e-4264-b38d-c018292ba61c}", true},
        {"{d062abba-179e-4264-b38d-c018292ba61c", true},
        {"d062abba-179e-4264-b38d-c018292ba61c}", true},
        {"{{d062abba-179e-4264-b38d-c018292ba61c}", false},
        {"d062abba179e4264b38dc018292ba61c", false},
        {"d062abba-179e-4264-b38d-c018292ba61", false},
        {"d062abba-179e-4264-b38d-c018292ba61cc", false},
        {"g062abba-179e-4264-b38d-c018292ba61c", false},
        {"d062abba-179e-4264-b38d-c018292ba61c\n", false},
        {" d062abba-179e-4264-b38d-c018292ba61c", false},
        {"", false},
        {std::nullopt, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Validator::IsUuid(c.text), c.expected) << (c.text ? "\"" + *c.text + "\"" : "missing");
}

TEST(Coder, Base64BothWaysWithCzechTextAndPadding)
{
    // Padding follows the byte count: one byte gives two signs, two bytes one, three bytes none.
    // Czech letters are encoded as their UTF-8 bytes.
    const struct
    {
        std::string text;
        std::string base64;
    } cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"Příliš žluťoučký kůň", "UMWZw61sacWhIMW+bHXFpW91xI1rw70ga8WvxYg="},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Coder::EncodeBase64(c.text), c.base64);
        EXPECT_EQ(Coder::DecodeBase64(c.base64), c.text);
    }
    // Missing stays missing in both directions, whereas empty text gives empty text.
    EXPECT_EQ(Coder::EncodeBase64(std::nullopt), std::nullopt);
    EXPECT_EQ(Coder::DecodeBase64(std::nullopt), std::nullopt);
}

TEST(Coder, TextThatIsNotBase64IsRefusedAndBadUtf8ReadsAsReplacement)
{
    // Covers wrong padding length, padding before the end, and characters outside the alphabet,
    // including a space. TryDecodeBase64 reports these with an empty result, DecodeBase64 with an
    // exception.
    for (const char* bad : {"Zg=", "Z===", "Zg==Zg==", "Zm9v!", "Zm 9v", "=Zm9", "Zm=v"})
    {
        EXPECT_EQ(Coder::TryDecodeBase64(bad), std::nullopt) << bad;
        EXPECT_THROW(Coder::DecodeBase64(std::string(bad)), std::invalid_argument) << bad;
    }
    // 0xFF 0x41 is not UTF-8: the bad byte becomes U+FFFD, the rest stays.
    EXPECT_EQ(Coder::TryDecodeBase64("/0E="), "\xEF\xBF\xBD"
                                              "A");
}

TEST(Credentials, ValidateNeedsBothUserAndPassword)
{
    using Zelvor::Network::Data::Credentials;
    EXPECT_FALSE((Credentials{}).Validate());
    EXPECT_FALSE((Credentials{"honza", ""}).Validate());
    EXPECT_FALSE((Credentials{"", "x"}).Validate());
    EXPECT_TRUE((Credentials{"h", "x"}).Validate());
}

TEST(Metric, SignatureIsXorPlusIncrementWrappingAt32Bits)
{
    constexpr std::int32_t max = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t min = std::numeric_limits<std::int32_t>::min();
    // The XOR comes first: 1100 and 1010 give 0110. Then the increment is added and wraps:
    // 0x7fffff00 XOR 0xff is the maximum, and one more gives the minimum.
    const struct
    {
        std::int32_t planck, ticket, increment, expected;
    } cases[] = {
        {1234567, 0, 1, 1234568},
        {1234567, 0, -10, 1234557},
        {0b1100, 0b1010, 0, 0b0110},
        {1234567, 987654, 5, (1234567 ^ 987654) + 5},
        {max, 0, 1, min},
        {0x7fffff00, 0x000000ff, 1, min},
        {-1, 0, 1, 0},
        {min, 0, -1, max},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Metric::Signature(c.planck, c.ticket, c.increment), c.expected)
            << c.planck << " ^ " << c.ticket << " + " << c.increment;
}

} // namespace
