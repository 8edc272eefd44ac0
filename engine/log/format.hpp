#pragma once

#include "engine/core/char_conv.hpp"

#include <charconv>
#include <concepts>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace engine {

/// The text form of a value as it appears in log lines: texts as they are, integers in decimal,
/// floating-point numbers in their shortest round-trip form ("0.5", "1", "1e-05"), bools as
/// "true"/"false". Other types take part by declaring `std::string ToText(const T&)` next to
/// the type, where argument-dependent look-up finds it (enumerations name their members so).
inline std::string ToText(std::string_view text)
{
    return std::string(text);
}

inline std::string ToText(const char* text)
{
    return text == nullptr ? std::string() : std::string(text);
}

inline std::string ToText(const std::string& text)
{
    return text;
}

inline std::string ToText(bool value)
{
    return value ? "true" : "false";
}

inline std::string ToText(char value)
{
    return std::string(1, value);
}

template <class T>
requires(std::is_arithmetic_v<T> && !std::same_as<T, bool> && !std::same_as<T, char>) std::string ToText(T value)
{
    char buffer[64];
    auto result = engine::ToChars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

namespace format_detail {
std::string Substitute(std::string_view pattern, std::initializer_list<std::string_view> arguments);

template <class T> std::string ArgumentText(const T& value)
{
    using engine::ToText;
    return ToText(value);
}
} // namespace format_detail

/// Fills "{0}", "{1}", ... in `pattern` with the text form of the arguments. "{{" and "}}" stand for
/// single braces. A placeholder whose number has no argument, or that is not a plain number, stays
/// in the text as it is written, so a bad pattern shows up in the line instead of being lost.
template <class... Args> std::string Format(std::string_view pattern, const Args&... arguments)
{
    if constexpr (sizeof...(Args) == 0)
    {
        return format_detail::Substitute(pattern, {});
    }
    else
    {
        const std::string texts[] = {format_detail::ArgumentText(arguments)...};
        return [&]<std::size_t... I>(std::index_sequence<I...>)
        {
            return format_detail::Substitute(pattern, {std::string_view(texts[I])...});
        }
        (std::index_sequence_for<Args...>{});
    }
}

} // namespace engine
