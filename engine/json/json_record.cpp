/*
 * Parses text with the parser's exceptions switched off, so malformed input comes back as nullopt.
 */
#include "engine/json/json_record.hpp"

namespace engine {

std::optional<Json> ParseJson(std::string_view text)
{
    Json json = Json::parse(text.begin(), text.end(), nullptr, false);
    if (json.is_discarded())
    {
        return std::nullopt;
    }
    return json;
}

} // namespace engine
