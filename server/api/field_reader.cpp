/*
 * Turns the loosely typed JSON arguments of a call into checked C++ values. Lookups go through
 * Find, which folds an absent key and an explicit null into one case; the optional readers return
 * nullopt for it, while Text, Int32 and ObjectList throw "is missing". The type is tested before
 * the value is read, and a failed test throws a CallError naming the field, which PortalService
 * copies into the reply's "code".
 */
#include "server/api/field_reader.hpp"

#include <limits>

namespace portal_server {

namespace {

std::string Name(std::string_view key)
{
    return std::string(key);
}

} // namespace

const nlohmann::json* FieldReader::Find(std::string_view key) const
{
    const auto found = data_.find(key);
    if (found == data_.end() || found->is_null()) return nullptr;
    return &*found;
}

std::optional<std::string> FieldReader::OptionalText(std::string_view key, std::size_t maxBytes) const
{
    const nlohmann::json* value = Find(key);
    if (value == nullptr) return std::nullopt;
    if (!value->is_string()) throw CallError(Name(key) + " must be a text");
    // The limit counts bytes, not characters, so an accented letter in UTF-8 can use two of them.
    // Binding a reference puts off the copy until both tests have passed.
    const auto& text = value->get_ref<const std::string&>();
    if (text.size() > maxBytes) throw CallError(Name(key) + " is longer than " + std::to_string(maxBytes) + " bytes");
    if (text.find('\0') != std::string::npos) throw CallError(Name(key) + " must not contain NUL characters");
    return text;
}

// An empty text counts as present and is returned; callers that need content test for it
// themselves.
std::string FieldReader::Text(std::string_view key, std::size_t maxBytes) const
{
    std::optional<std::string> text = OptionalText(key, maxBytes);
    if (!text) throw CallError(Name(key) + " is missing");
    return std::move(*text);
}

std::optional<std::int32_t> FieldReader::OptionalInt32(std::string_view key) const
{
    const nlohmann::json* value = Find(key);
    if (value == nullptr) return std::nullopt;
    if (!value->is_number_integer()) throw CallError(Name(key) + " must be a whole number");
    constexpr std::int64_t low = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t high = std::numeric_limits<std::int32_t>::max();
    // The JSON parser stores non-negative integers as unsigned, so these are compared unsigned:
    // 18446744073709551615 read as a signed 64-bit value would become -1 and pass the range test.
    // 2147483647 is accepted, 2147483648 refused.
    if (value->is_number_unsigned())
    {
        if (value->get<std::uint64_t>() > static_cast<std::uint64_t>(high))
            throw CallError(Name(key) + " is outside the 32-bit range");
        return static_cast<std::int32_t>(value->get<std::uint64_t>());
    }
    const auto number = value->get<std::int64_t>();
    if (number < low || number > high) throw CallError(Name(key) + " is outside the 32-bit range");
    return static_cast<std::int32_t>(number);
}

std::int32_t FieldReader::Int32(std::string_view key) const
{
    std::optional<std::int32_t> number = OptionalInt32(key);
    if (!number) throw CallError(Name(key) + " is missing");
    return *number;
}

std::optional<bool> FieldReader::OptionalBool(std::string_view key) const
{
    const nlohmann::json* value = Find(key);
    if (value == nullptr) return std::nullopt;
    if (!value->is_boolean()) throw CallError(Name(key) + " must be true or false");
    return value->get<bool>();
}

// The result refers into the JSON the reader was built on, so that JSON must outlive it.
const nlohmann::json& FieldReader::ObjectList(std::string_view key, std::size_t maxItems) const
{
    const nlohmann::json* value = Find(key);
    if (value == nullptr) throw CallError(Name(key) + " is missing");
    if (!value->is_array()) throw CallError(Name(key) + " must be a list");
    if (value->size() > maxItems)
        throw CallError(Name(key) + " holds more than " + std::to_string(maxItems) + " items");
    for (const auto& item : *value)
        if (!item.is_object()) throw CallError(Name(key) + " must hold objects");
    return *value;
}

} // namespace portal_server
