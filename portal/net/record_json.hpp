/*
 * Converts records to and from JSON with strict type checks. ZELVOR_RECORD gives a record friend
 * to_json and from_json functions that call Write or Read once per listed field. Read looks the
 * key up with Find and picks a ReadValue overload by the field's type, which for lists and nested
 * records leads back into the same machinery. A value of the wrong type or range ends in a thrown
 * WrongShape, and fields read before it keep their new values.
 */
#pragma once

#include "engine/json/json_record.hpp"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace Zelvor::Network::record_json {

using engine::Json;

/// A reply value of the wrong JSON type or out of the field's range.
class WrongShape : public engine::JsonShapeError
{
  public:
    using engine::JsonShapeError::JsonShapeError;
};

// Being noreturn lets callers use it as the last statement of a function that returns a value, as
// ReadInteger does.
[[noreturn]] inline void Fail(const char* key, const char* expected)
{
    throw WrongShape(std::string("\"") + key + "\" is not " + expected);
}

template <class T> void Write(Json& json, const char* key, const T& value)
{
    json[key] = value;
}

// Preferred over the template for this type. A missing text is written as an explicit null, so the
// key is still present.
inline void Write(Json& json, const char* key, const std::optional<std::string>& value)
{
    json[key] = value ? Json(*value) : Json(nullptr);
}

// Reading is strict about types, unlike a plain get_to: a number where a text belongs, a fraction
// or a value outside the field's range is a wrong reply, never a silent conversion.

inline const Json* Find(const Json& json, const char* key)
{
    // Absent and null are treated alike. The pointer refers into `json` and is valid only while
    // that object is alive and unchanged.
    auto it = json.find(key);
    return it == json.end() || it->is_null() ? nullptr : &*it;
}

inline void ReadValue(const Json& value, const char* key, std::string& field)
{
    if (!value.is_string()) Fail(key, "a text");
    field = value.get_ref<const std::string&>();
}

inline void ReadValue(const Json& value, const char* key, bool& field)
{
    // The numbers 0 and 1 are refused too.
    if (!value.is_boolean()) Fail(key, "a boolean");
    field = value.get<bool>();
}

template <class Int> Int ReadInteger(const Json& value, const char* key)
{
    // Has to come before the signed test, because is_number_integer is also true for unsigned
    // values, and one above the int64 maximum would be misread there. For an int32 field,
    // 2147483647 passes and 2147483648 fails.
    if (value.is_number_unsigned())
    {
        const auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<Int>::max())) Fail(key, "in range");
        return static_cast<Int>(number);
    }
    if (value.is_number_integer())
    {
        const auto number = value.get<std::int64_t>();
        // Compared as 64-bit numbers before the cast, so nothing is cut off: -5 passes, while
        // -2147483649 fails for int32.
        if (number < std::numeric_limits<Int>::min() || number > std::numeric_limits<Int>::max()) Fail(key, "in range");
        return static_cast<Int>(number);
    }
    // Floating-point values end up here, even 3.0.
    Fail(key, "an integer");
}

inline void ReadValue(const Json& value, const char* key, std::int32_t& field)
{
    field = ReadInteger<std::int32_t>(value, key);
}

inline void ReadValue(const Json& value, const char* key, std::int64_t& field)
{
    field = ReadInteger<std::int64_t>(value, key);
}

/// Nested records read through their own from_json.
template <class Record> void ReadValue(const Json& value, const char* /*key*/, Record& field)
{
    // Found through the record's type, since ZELVOR_RECORD defines from_json as a friend inside
    // it. Errors within name the inner key, which is why the outer one is unused.
    from_json(value, field);
}

template <class T> void ReadValue(const Json& value, const char* key, std::vector<T>& field)
{
    if (!value.is_array()) Fail(key, "a list");
    // Collected separately, so that a bad element leaves the old content of `field` in place.
    std::vector<T> items;
    items.reserve(value.size());
    for (const Json& element : value)
    {
        T item{};
        // Elements skip Find, so a null inside a list is an error for the text, boolean, integer
        // and record types, unlike a null field. The error names the list's key, not the position.
        ReadValue(element, key, item);
        items.push_back(std::move(item));
    }
    field = std::move(items);
}

/// A missing key or a null leaves the field as it is.
template <class T> void Read(const Json& json, const char* key, T& field)
{
    if (const Json* value = Find(json, key)) ReadValue(*value, key, field);
}

/// A missing key or a null reads as missing.
inline void Read(const Json& json, const char* key, std::optional<std::string>& field)
{
    const Json* value = Find(json, key);
    if (value == nullptr)
    {
        // Unlike the general Read, this clears an earlier value, so a record that is read twice
        // keeps no old text.
        field.reset();
        return;
    }
    std::string text;
    ReadValue(*value, key, text);
    field = std::move(text);
}

inline void RequireObject(const Json& json, const char* type)
{
    // Without this check a list or a text would pass as a record with no keys, because find on a
    // non-object returns end().
    if (!json.is_object()) throw WrongShape(std::string("expected an object for ") + type);
}

} // namespace Zelvor::Network::record_json

// Usable only where zelvorJson and zelvorRecord are in scope, as in the functions below. For a
// field `count` it expands to Write(zelvorJson, "count", zelvorRecord.count).
#define ZELVOR_RECORD_WRITE(field) ::Zelvor::Network::record_json::Write(zelvorJson, #field, zelvorRecord.field);
#define ZELVOR_RECORD_READ(field) ::Zelvor::Network::record_json::Read(zelvorJson, #field, zelvorRecord.field);

/// Inside a record's body: its JSON form is the listed fields in this order, read strictly.
#define ZELVOR_RECORD(Type, ...)                                                                                       \
    friend void to_json(::engine::Json& zelvorJson, const Type& zelvorRecord)                                          \
    {                                                                                                                  \
        zelvorJson = ::engine::Json::object();                                                                         \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(ZELVOR_RECORD_WRITE, __VA_ARGS__))                                    \
    }                                                                                                                  \
    friend void from_json(const ::engine::Json& zelvorJson, Type& zelvorRecord)                                        \
    {                                                                                                                  \
        ::Zelvor::Network::record_json::RequireObject(zelvorJson, #Type);                                              \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(ZELVOR_RECORD_READ, __VA_ARGS__))                                     \
    }

/// A record without fields: written as {}, read from any object.
#define ZELVOR_EMPTY_RECORD(Type)                                                                                      \
    friend void to_json(::engine::Json& zelvorJson, const Type&)                                                       \
    {                                                                                                                  \
        zelvorJson = ::engine::Json::object();                                                                         \
    }                                                                                                                  \
    friend void from_json(const ::engine::Json& zelvorJson, Type&)                                                     \
    {                                                                                                                  \
        ::Zelvor::Network::record_json::RequireObject(zelvorJson, #Type);                                              \
    }
