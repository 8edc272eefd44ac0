#pragma once
#include "engine/json/json_record.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// Parses `text` as JSON; nullopt, with the library's reason in `error`, for anything it refuses:
/// a syntax error, a number no double holds (1e400), bytes that are not UTF-8. Never throws a
/// library exception.
std::optional<Json> ParseJsonGuarded(std::string_view text, std::string& error);

/// Runs `read` (code that takes values out of parsed JSON) and turns any exception of the JSON
/// library it lets out (a value of the wrong type, a number out of range, a missing key read with
/// at()) into false, with the library's reason in `error`.
template <class Read> bool ReadJsonGuarded(Read&& read, std::string& error)
{
    try
    {
        read();
        return true;
    }
    catch (const nlohmann::json::exception& e)
    {
        error = e.what();
        return false;
    }
}

} // namespace engine
