/*
 * Resolves a content path, loads the whole file into memory and parses it, ending at the first
 * step that fails with its own message in `error`.
 */
#include "engine/json/json_file.hpp"

#include "engine/core/content_path.hpp"
#include "engine/log/format.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine {

std::optional<Json> LoadJsonFile(std::string_view contentPath, std::string& error)
{
    const std::string file = ContentPath(contentPath);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
    {
        error = Format("{0}: no such file", file);
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // An empty file leaves `in` good, so it gets past this check and the parser reports it as
    // invalid JSON.
    if (!in)
    {
        error = Format("{0}: cannot be read", file);
        return std::nullopt;
    }
    try
    {
        return Json::parse(bytes.str());
    }
    catch (const nlohmann::json::parse_error& e)
    {
        error = Format("{0}: not valid JSON ({1})", file, e.what());
        return std::nullopt;
    }
}

} // namespace engine
