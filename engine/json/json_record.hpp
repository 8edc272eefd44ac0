#pragma once

#include "engine/core/char_conv.hpp"

#include <charconv>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// JSON value that keeps its keys in insertion order; records are written through it.
using Json = nlohmann::ordered_json;

/// Thrown inside record reading when a value has the wrong shape; FromJson turns it into false.
class JsonShapeError : public std::runtime_error
{
  public:
    using std::runtime_error::runtime_error;
};

namespace json_detail {

/// A float is written as the shortest decimal that reads back as the same float ("0.1", not the
/// double expansion 0.10000000149011612).
inline double FloatForWriting(float value)
{
    char buffer[32];
    auto result = engine::ToChars(buffer, buffer + sizeof buffer, value);
    double widened = 0;
    engine::FromChars(buffer, result.ptr, widened);
    return widened;
}

template <class T> void WriteField(Json& json, const char* key, const T& value)
{
    json[key] = value;
}

inline void WriteField(Json& json, const char* key, float value)
{
    json[key] = FloatForWriting(value);
}

inline void WriteField(Json& json, const char* key, const std::vector<float>& values)
{
    Json array = Json::array();
    for (float value : values)
    {
        array.push_back(FloatForWriting(value));
    }
    json[key] = std::move(array);
}

/// A missing key, or a null, leaves the field as it was.
template <class T> void ReadField(const Json& json, const char* key, T& field)
{
    auto it = json.find(key);
    if (it == json.end() || it->is_null())
    {
        return;
    }
    it->get_to(field);
}

inline void RequireObject(const Json& json, const char* type)
{
    if (!json.is_object())
    {
        throw JsonShapeError(std::string("expected an object for ") + type);
    }
}

} // namespace json_detail

/// Compact JSON text of a record (or any value nlohmann can convert): no whitespace, keys in field
/// order. Text that is not valid UTF-8 is written with U+FFFD in place of the bad bytes.
template <class T> std::string ToJson(const T& value)
{
    Json json = value;
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

/// Parses `text` as JSON; nullopt when it is not JSON.
std::optional<Json> ParseJson(std::string_view text);

/// Reads `text` into `out`, starting from the values `out` holds: keys the record does not name are
/// ignored, missing keys leave their fields as they were. False when the text is not JSON or a value
/// has the wrong type; `out` is then left unchanged. Never throws.
template <class T> bool FromJson(std::string_view text, T& out)
{
    std::optional<Json> json = ParseJson(text);
    if (!json)
    {
        return false;
    }
    try
    {
        T copy = out;
        json->get_to(copy);
        out = std::move(copy);
        return true;
    }
    catch (const nlohmann::json::exception&)
    {
        return false;
    }
    catch (const JsonShapeError&)
    {
        return false;
    }
}

} // namespace engine

#define CHALICE_JSON_WRITE_FIELD(field) ::engine::json_detail::WriteField(chaliceJson, #field, chaliceRecord.field);
#define CHALICE_JSON_READ_FIELD(field) ::engine::json_detail::ReadField(chaliceJson, #field, chaliceRecord.field);

#define CHALICE_JSON_FUNCTIONS(prefix, Type, ...)                                                                      \
    prefix void to_json(::engine::Json& chaliceJson, const Type& chaliceRecord)                                        \
    {                                                                                                                  \
        chaliceJson = ::engine::Json::object();                                                                        \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(CHALICE_JSON_WRITE_FIELD, __VA_ARGS__))                               \
    }                                                                                                                  \
    prefix void from_json(const ::engine::Json& chaliceJson, Type& chaliceRecord)                                      \
    {                                                                                                                  \
        ::engine::json_detail::RequireObject(chaliceJson, #Type);                                                      \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(CHALICE_JSON_READ_FIELD, __VA_ARGS__))                                \
    }

/// Inside a record's body: makes the listed fields (private ones too) its JSON form, in this order.
/// Works for records nested in other classes.
#define CHALICE_JSON_RECORD(Type, ...) CHALICE_JSON_FUNCTIONS(friend, Type, __VA_ARGS__)

/// The same, placed after the record in the record's namespace, for public fields.
#define CHALICE_JSON_RECORD_NON_INTRUSIVE(Type, ...) CHALICE_JSON_FUNCTIONS(inline, Type, __VA_ARGS__)

/// A record with no fields: written as {}, read from any object.
#define CHALICE_JSON_EMPTY_RECORD(Type)                                                                                \
    friend void to_json(::engine::Json& chaliceJson, const Type&)                                                      \
    {                                                                                                                  \
        chaliceJson = ::engine::Json::object();                                                                        \
    }                                                                                                                  \
    friend void from_json(const ::engine::Json& chaliceJson, Type&)                                                    \
    {                                                                                                                  \
        ::engine::json_detail::RequireObject(chaliceJson, #Type);                                                      \
    }
