/*
 * Checks UUID text against a regular expression.
 */
#include "portal/net/validator.hpp"

#include <regex>
#include <string>

namespace Zelvor::Tools {

bool Validator::IsUuid(std::optional<std::string_view> text)
{
    if (!text) return false;
    // Static, so the costly compilation of the pattern happens once, on the first call.
    static const std::regex pattern(
        R"(^(\{{0,1}([0-9a-fA-F]){8}-([0-9a-fA-F]){4}-([0-9a-fA-F]){4}-([0-9a-fA-F]){4}-([0-9a-fA-F]){12}\}{0,1})$)");
    return std::regex_match(text->begin(), text->end(), pattern);
}

} // namespace Zelvor::Tools
