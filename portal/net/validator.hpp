#pragma once

#include <optional>
#include <string_view>

namespace Zelvor::Tools {

class Validator
{
  public:
    /// True when the whole text is 8-4-4-4-12 hexadecimal digits (either case) joined by hyphens,
    /// optionally with an opening and/or a closing brace. A missing text is not a UUID.
    static bool IsUuid(std::optional<std::string_view> text);
};

} // namespace Zelvor::Tools
