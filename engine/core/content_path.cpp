#include "engine/core/content_path.hpp"

#include "engine/core/engine.hpp"

#include <filesystem>

namespace engine {

std::string ContentPath(std::string_view contentPath)
{
    const std::filesystem::path path(contentPath);
    const Engine* engine = Engine::CurrentOrNull();
    if (path.is_absolute() || !engine || engine->config().contentDir.empty()) return path.string();
    return (std::filesystem::path(engine->config().contentDir) / path).string();
}

} // namespace engine
