/*
 * Converts between bytes and padded Base64, and makes sure decoded text is valid UTF-8. Encoding
 * and decoding share kAlphabet, the decoder through a reverse table built from it at compile time.
 * DecodeBase64 wraps TryDecodeBase64 and turns its nullopt into an exception; the decoded bytes
 * then pass through ReadAsUtf8. Arbitrary bytes can be encoded, but those that are not UTF-8 do
 * not survive the round trip.
 */
#include "portal/net/coder.hpp"

#include <array>
#include <cstdint>
#include <stdexcept>

namespace Zelvor::Tools {

namespace {

// A character's position is its 6-bit value: 'A' is 0, '/' is 63.
constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<int, 256> DecodeTable()
{
    std::array<int, 256> table{};
    // -1 marks characters outside the alphabet, '=' included, so padding needs its own test in the
    // decoder.
    table.fill(-1);
    for (std::size_t i = 0; i < kAlphabet.size(); ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int>(i);
    return table;
}

/// Length of the valid UTF-8 sequence at `at`, or 0 when the bytes there do not start one.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    std::uint32_t point = 0;
    // C0 and C1 are left out because they could only start overlong forms of values below 0x80.
    if (lead >= 0xC2 && lead <= 0xDF)
    {
        length = 2;
        point = lead & 0x1Fu;
    }
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        length = 3;
        point = lead & 0x0Fu;
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        length = 4;
        point = lead & 0x07u;
    }
    else
    {
        return 0;
    }
    // Must precede the loop, which would otherwise read past the end of a cut-off sequence.
    if (at + length > text.size()) return 0;
    for (std::size_t i = 1; i < length; ++i)
    {
        if ((byte(at + i) & 0xC0u) != 0x80u) return 0;
        // Each continuation byte adds six bits: C3 A9 gives 3, then (3 << 6) | 0x29 = 0xE9.
        point = (point << 6) | (byte(at + i) & 0x3Fu);
    }
    // Rejects values that fit a shorter form, such as E0 80 80, which decodes to 0.
    const bool overlong = (length == 3 && point < 0x800) || (length == 4 && point < 0x10000);
    const bool surrogate = point >= 0xD800 && point <= 0xDFFF;
    if (overlong || surrogate || point > 0x10FFFF) return 0;
    return length;
}

std::string ReadAsUtf8(std::string_view bytes)
{
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();)
    {
        const std::size_t length = Utf8SequenceLength(bytes, at);
        if (length == 0)
        {
            text += "\xEF\xBF\xBD";
            // Skips one byte only, so a valid character right after a broken lead byte is kept: C3
            // 41 reads as U+FFFD and "A".
            ++at;
            continue;
        }
        text.append(bytes.substr(at, length));
        at += length;
    }
    return text;
}

} // namespace

std::optional<std::string> Coder::EncodeBase64(std::optional<std::string_view> value)
{
    if (!value) return std::nullopt;
    const std::string_view bytes = *value;
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3)
    {
        // Packs up to three bytes into 24 bits, with absent ones as zero. "Hi" gives 0x486900,
        // whose digits 18, 6 and 36 are "SGk"; '=' stands for the absent third byte.
        std::uint32_t group = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) group |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) group |= static_cast<unsigned char>(bytes[i + 2]);
        out += kAlphabet[(group >> 18) & 0x3F];
        out += kAlphabet[(group >> 12) & 0x3F];
        out += i + 1 < bytes.size() ? kAlphabet[(group >> 6) & 0x3F] : '=';
        out += i + 2 < bytes.size() ? kAlphabet[group & 0x3F] : '=';
    }
    return out;
}

std::optional<std::string> Coder::TryDecodeBase64(std::string_view value)
{
    static constexpr std::array<int, 256> table = DecodeTable();
    // Unpadded text of another length fails here; empty text passes and decodes to an empty
    // string.
    if (value.size() % 4 != 0) return std::nullopt;
    std::size_t padding = 0;
    if (!value.empty() && value.back() == '=') padding = value.size() >= 2 && value[value.size() - 2] == '=' ? 2 : 1;
    std::string bytes;
    bytes.reserve(value.size() / 4 * 3);
    for (std::size_t i = 0; i < value.size(); i += 4)
    {
        const bool last = i + 4 == value.size();
        std::uint32_t group = 0;
        for (std::size_t k = 0; k < 4; ++k)
        {
            const char c = value[i + k];
            int digit = 0;
            // '=' counts as a zero digit only in the final group's padding places. Elsewhere, as
            // in "SG=k", it falls through to the table and is refused.
            if (c == '=' && last && k >= 4 - padding)
                digit = 0;
            else if ((digit = table[static_cast<unsigned char>(c)]) < 0)
                return std::nullopt;
            group = (group << 6) | static_cast<std::uint32_t>(digit);
        }
        bytes += static_cast<char>((group >> 16) & 0xFF);
        // Padding drops the bytes it stood in for: "SGk=" yields 0x48 and 0x69 but no third byte.
        if (!last || padding < 2) bytes += static_cast<char>((group >> 8) & 0xFF);
        if (!last || padding < 1) bytes += static_cast<char>(group & 0xFF);
    }
    return ReadAsUtf8(bytes);
}

std::optional<std::string> Coder::DecodeBase64(std::optional<std::string_view> value)
{
    if (!value) return std::nullopt;
    std::optional<std::string> text = TryDecodeBase64(*value);
    if (!text) throw std::invalid_argument("not standard Base64");
    return text;
}

} // namespace Zelvor::Tools
