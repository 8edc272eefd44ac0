#include "engine/json/json_guard.hpp"

namespace engine {

std::optional<Json> ParseJsonGuarded(std::string_view text, std::string& error)
{
    std::optional<Json> parsed;
    if (!ReadJsonGuarded([&] { parsed = Json::parse(text.begin(), text.end()); }, error)) return std::nullopt;
    return parsed;
}

} // namespace engine
