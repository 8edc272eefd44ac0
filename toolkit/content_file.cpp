/*
 * Resolves content paths against the current engine's content folder and reads JSON files through
 * that path.
 */
#include "toolkit/content_file.hpp"

#include "engine/core/engine.hpp"
#include "engine/log/format.hpp"
#include "engine/log/log.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>

std::string ContentFile(const std::string& contentPath)
{
    const std::filesystem::path path(contentPath);
    const engine::Engine* owner = engine::Engine::CurrentOrNull();
    // An absolute path, no running engine or an empty content folder leaves the path as given.
    // Otherwise "a.json" under "data" becomes "data/a.json".
    if (path.is_absolute() || !owner || owner->config().contentDir.empty()) return path.string();
    return (std::filesystem::path(owner->config().contentDir) / path).string();
}

std::optional<engine::Json> ReadContentJson(const std::string& contentPath)
{
    const std::string file = ContentFile(contentPath);
    // Binary mode hands the bytes to the parser without newline translation.
    std::ifstream in(file, std::ios::binary);
    if (!in)
    {
        engine::Log::Error(engine::Format("Cannot read {0}: no such file", file));
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::optional<engine::Json> json = engine::ParseJson(text.str());
    if (!json) engine::Log::Error(engine::Format("Cannot read {0}: not JSON", file));
    return json;
}
