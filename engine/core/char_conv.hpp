#pragma once
// std::to_chars and std::from_chars for every arithmetic type, also where the standard library
// has them only for integers (the web toolchain's libc++). There the floating-point forms are
// built on printf and strtod and give the same text: the shortest that reads back to the same
// value, fixed notation unless scientific is shorter.
#include <cerrno>
#include <charconv>
#include <cmath>
#include <concepts>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>

namespace engine {

namespace char_conv_detail {
template <std::floating_point T> T Parse(const char* text, char** end)
{
    if constexpr (std::same_as<T, float>)
        return std::strtof(text, end);
    else if constexpr (std::same_as<T, double>)
        return std::strtod(text, end);
    else
        return std::strtold(text, end);
}

/// The shortest text that reads back as `value`, as std::to_chars writes it.
template <std::floating_point T> std::string Shortest(T value)
{
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    const auto wide = static_cast<long double>(value);
    char scientific[64];
    int digits = 1;
    for (; digits < std::numeric_limits<T>::max_digits10; ++digits)
    {
        std::snprintf(scientific, sizeof scientific, "%.*Le", digits - 1, wide);
        if (Parse<T>(scientific, nullptr) == value) break;
    }
    std::snprintf(scientific, sizeof scientific, "%.*Le", digits - 1, wide);
    const char* e = std::strchr(scientific, 'e');
    const int exponent = e ? std::atoi(e + 1) : 0;
    // The digits without a point stay "1e+20"-like; printf writes "1e+20" too.
    const int decimals = digits - 1 - exponent > 0 ? digits - 1 - exponent : 0;
    std::string fixed(static_cast<std::size_t>(std::abs(exponent)) + 64, '\0');
    fixed.resize(static_cast<std::size_t>(std::snprintf(fixed.data(), fixed.size(), "%.*Lf", decimals, wide)));
    return fixed.size() <= std::strlen(scientific) ? fixed : std::string(scientific);
}

/// A decimal number at the start of [first, last), as std::from_chars reads it (no leading space,
/// no '+', no hex prefix).
template <std::floating_point T> std::from_chars_result ParseDecimal(const char* first, const char* last, T& value)
{
    const char* stop = first;
    if (stop != last && *stop == '-') ++stop;
    if (stop == last || !(*stop == '.' || (*stop >= '0' && *stop <= '9'))) return {first, std::errc::invalid_argument};
    while (stop != last && *stop != '\0' && std::strchr("0123456789.eE+-", *stop) != nullptr)
        ++stop;
    const std::string text(first, stop);
    char* end = nullptr;
    errno = 0;
    const T parsed = Parse<T>(text.c_str(), &end);
    if (end == text.c_str()) return {first, std::errc::invalid_argument};
    const char* ptr = first + (end - text.c_str());
    if (errno == ERANGE && std::isinf(parsed)) return {ptr, std::errc::result_out_of_range};
    value = parsed;
    return {ptr, std::errc{}};
}
} // namespace char_conv_detail

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
inline constexpr bool standardFloatCharConv = true;
#else
inline constexpr bool standardFloatCharConv = false;
#endif

template <class T> std::to_chars_result ToChars(char* first, char* last, T value)
{
    if constexpr (!std::floating_point<T> || standardFloatCharConv)
    {
        return std::to_chars(first, last, value);
    }
    else
    {
        const std::string text = char_conv_detail::Shortest(value);
        if (static_cast<std::ptrdiff_t>(text.size()) > last - first) return {last, std::errc::value_too_large};
        std::memcpy(first, text.data(), text.size());
        return {first + text.size(), std::errc{}};
    }
}

template <class T> std::from_chars_result FromChars(const char* first, const char* last, T& value)
{
    if constexpr (!std::floating_point<T> || standardFloatCharConv)
        return std::from_chars(first, last, value);
    else
        return char_conv_detail::ParseDecimal(first, last, value);
}

} // namespace engine
