#include "engine/json/json_file.hpp"

#include "engine/core/content_path.hpp"
#include "engine/json/bounded_json.hpp"
#include "engine/log/format.hpp"

#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine {

namespace {
// Authored files are small; these only stop a broken or hostile one from exhausting the machine.
constexpr JsonLimits kContentLimits{256, 10'000'000};
} // namespace

std::optional<Json> LoadJsonFile(std::string_view contentPath, std::string& error)
{
    const std::string file = ContentPath(contentPath);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
    {
        error = Format("{0}: /: no such file", file);
        return std::nullopt;
    }
    try
    {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        if (!in)
        {
            error = Format("{0}: /: cannot be read", file);
            return std::nullopt;
        }
        std::string why;
        std::optional<Json> json = ParseJsonBounded(bytes.str(), kContentLimits, &why);
        if (!json) error = Format("{0}: /: not valid JSON ({1})", file, why);
        return json;
    }
    catch (const std::exception& e)
    {
        error = Format("{0}: /: cannot be read ({1})", file, e.what());
        return std::nullopt;
    }
}

} // namespace engine
