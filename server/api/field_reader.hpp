#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace portal_server {

/// A call that cannot be carried out; the message becomes the reply's explaining "code" text.
class CallError : public std::runtime_error
{
  public:
    using std::runtime_error::runtime_error;
};

/// Typed access to the arguments of one call, with a CallError naming the field when a value is
/// missing, of the wrong type or out of range. Texts never hold NUL characters.
class FieldReader
{
  public:
    explicit FieldReader(const nlohmann::json& data) : data_(data) {}

    std::string Text(std::string_view key, std::size_t maxBytes) const;
    std::optional<std::string> OptionalText(std::string_view key, std::size_t maxBytes) const;
    std::int32_t Int32(std::string_view key) const;
    std::optional<std::int32_t> OptionalInt32(std::string_view key) const;
    std::optional<bool> OptionalBool(std::string_view key) const;
    /// A list of objects (possibly empty).
    const nlohmann::json& ObjectList(std::string_view key, std::size_t maxItems) const;

  private:
    const nlohmann::json* Find(std::string_view key) const;

    const nlohmann::json& data_;
};

} // namespace portal_server
