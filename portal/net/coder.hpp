#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Zelvor::Tools {

/// Standard Base64 (RFC 4648, standard alphabet, padded, no line breaks) of UTF-8 text.
class Coder
{
  public:
    /// A missing text gives a missing result.
    static std::optional<std::string> EncodeBase64(std::optional<std::string_view> value);
    /// A missing text gives a missing result. Bytes that are not UTF-8 read as U+FFFD.
    /// Throws std::invalid_argument when the text is not standard Base64.
    static std::optional<std::string> DecodeBase64(std::optional<std::string_view> value);
    /// The same decoding without throwing: nullopt when the text is not standard Base64.
    static std::optional<std::string> TryDecodeBase64(std::string_view value);
};

} // namespace Zelvor::Tools
