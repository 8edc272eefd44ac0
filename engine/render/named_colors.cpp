/*
 * Turns colour text into a Color with channels from 0 to 1. ParseColor picks the route by the
 * first character: text starting with '#' goes to HexColor, anything else is looked up in a fixed
 * table by NamedColor. Text that fits neither form gives nullopt, never a default colour.
 */
#include "engine/render/named_colors.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <utility>

namespace engine {

namespace {
struct Named
{
    std::string_view name;
    std::uint32_t rgb;
};

// The web colours text markup commonly names.
constexpr std::array kNamed{
    Named{"aqua", 0x00ffff},    Named{"black", 0x000000},    Named{"blue", 0x0000ff},      Named{"brown", 0xa52a2a},
    Named{"cyan", 0x00ffff},    Named{"darkblue", 0x0000a0}, Named{"fuchsia", 0xff00ff},   Named{"gray", 0x808080},
    Named{"green", 0x008000},   Named{"grey", 0x808080},     Named{"lightblue", 0xadd8e6}, Named{"lime", 0x00ff00},
    Named{"magenta", 0xff00ff}, Named{"maroon", 0x800000},   Named{"navy", 0x000080},      Named{"olive", 0x808000},
    Named{"orange", 0xffa500},  Named{"purple", 0x800080},   Named{"red", 0xff0000},       Named{"silver", 0xc0c0c0},
    Named{"teal", 0x008080},    Named{"white", 0xffffff},    Named{"yellow", 0xffff00},
};

bool EqualsIgnoreCase(std::string_view a, std::string_view b)
{
    // The sizes are compared first because std::equal reads as many characters from b as a has.
    // The casts are needed because std::tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
} // namespace

std::optional<Color> NamedColor(std::string_view name)
{
    // Each channel is one byte of the packed value: orange, 0xffa500, gives 255, 165 and 0, each
    // divided by 255.
    for (const Named& n : kNamed)
        if (EqualsIgnoreCase(n.name, name))
            return Color(((n.rgb >> 16) & 0xff) / 255.0f, ((n.rgb >> 8) & 0xff) / 255.0f, (n.rgb & 0xff) / 255.0f,
                         1.0f);
    return std::nullopt;
}

std::optional<Color> HexColor(std::string_view text)
{
    if (text.empty() || text.front() != '#') return std::nullopt;
    text.remove_prefix(1);
    std::array<int, 8> digits{};
    // This check must come before the loop, as it keeps i within the eight entries of digits.
    if (text.size() != 3 && text.size() != 4 && text.size() != 6 && text.size() != 8) return std::nullopt;
    for (std::size_t i = 0; i < text.size(); ++i)
        if ((digits[i] = HexDigit(text[i])) < 0) return std::nullopt;
    // Alpha starts at 1, so the forms with three channels come out opaque.
    std::array<float, 4> channels{0.0f, 0.0f, 0.0f, 1.0f};
    const bool shortForm = text.size() <= 4;
    const std::size_t count = shortForm ? text.size() : text.size() / 2;
    for (std::size_t c = 0; c < count; ++c)
    {
        // Multiplying by 17 repeats a single digit: 'a' is 10 and becomes 170, the same as "aa"
        // (10 * 16 + 10). So "#f80" reads as 255, 136, 0, just like "#ff8800".
        const int value = shortForm ? digits[c] * 17 : digits[c * 2] * 16 + digits[c * 2 + 1];
        channels[c] = static_cast<float>(value) / 255.0f;
    }
    return Color(channels[0], channels[1], channels[2], channels[3]);
}

std::optional<Color> ParseColor(std::string_view text)
{
    if (!text.empty() && text.front() == '#') return HexColor(text);
    return NamedColor(text);
}

} // namespace engine
