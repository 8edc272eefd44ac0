#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

using KeyValueMap = std::map<std::string, std::string, std::less<>>;

/// The text form of the stores: a header line naming the kind of store, one entry per key with
/// the byte lengths of key and value (so any bytes may appear in either), and a closing line with
/// the entry count. A file cut short or altered anywhere fails to decode instead of reading as a
/// shorter store.
///
///   chalice-settings 1
///   4 2
///   user
///   Jo
///   end 1
class KeyValueFile
{
  public:
    static std::string Encode(std::string_view kind, const KeyValueMap& entries);
    /// nullopt when `text` is not a complete file of this kind.
    static std::optional<KeyValueMap> Decode(std::string_view kind, std::string_view text);
};

} // namespace engine
