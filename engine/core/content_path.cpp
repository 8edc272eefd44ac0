/*
 * Turns a content path into a file path under the current engine's content folder and hands each
 * result to one process-wide hook before returning it.
 */
#include "engine/core/content_path.hpp"

#include "engine/core/engine.hpp"

#include <filesystem>

namespace engine {

namespace {
std::function<void(const std::string&)>& Fetcher()
{
    // Function-local, so it is constructed on first use, even when that happens during static
    // initialisation.
    static std::function<void(const std::string&)> fetcher;
    return fetcher;
}
} // namespace

std::string ContentPath(std::string_view contentPath)
{
    const std::filesystem::path path(contentPath);
    const Engine* engine = Engine::CurrentOrNull();
    std::string file = path.is_absolute() || !engine || engine->config().contentDir.empty()
                           ? path.string()
                           : (std::filesystem::path(engine->config().contentDir) / path).string();
    if (Fetcher()) Fetcher()(file);
    return file;
}

void SetContentFetcher(std::function<void(const std::string& file)> fetcher)
{
    Fetcher() = std::move(fetcher);
}

} // namespace engine
