/*
 * Expands placeholders in one left-to-right pass. Argument text is appended without being scanned
 * again, so braces inside an argument stay as they are.
 */
#include "engine/log/format.hpp"

namespace engine::format_detail {

std::string Substitute(std::string_view pattern, std::initializer_list<std::string_view> arguments)
{
    std::string result;
    result.reserve(pattern.size());
    std::size_t i = 0;
    while (i < pattern.size())
    {
        char c = pattern[i];
        // Doubled braces are tested before placeholders, so "{{0}}" gives "{0}" and not the first
        // argument.
        if ((c == '{' || c == '}') && i + 1 < pattern.size() && pattern[i + 1] == c)
        {
            result += c;
            i += 2;
            continue;
        }
        if (c == '{')
        {
            std::size_t close = pattern.find('}', i + 1);
            if (close != std::string_view::npos && close > i + 1 && close - i - 1 <= 9)
            {
                std::string_view digits = pattern.substr(i + 1, close - i - 1);
                std::size_t index = 0;
                auto parsed = std::from_chars(digits.data(), digits.data() + digits.size(), index);
                // The number must fill the braces: "{1x}" stops at the "x", fails here, and its
                // brace is copied as plain text.
                if (parsed.ec == std::errc() && parsed.ptr == digits.data() + digits.size() && index < arguments.size())
                {
                    result += arguments.begin()[index];
                    i = close + 1;
                    continue;
                }
            }
        }
        result += c;
        ++i;
    }
    return result;
}

} // namespace engine::format_detail
