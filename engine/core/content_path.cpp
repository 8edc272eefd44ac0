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

std::string UnfetchedContentPath(std::string_view contentPath)
{
    const std::filesystem::path path(contentPath);
    const Engine* engine = Engine::CurrentOrNull();
    return path.is_absolute() || !engine || engine->config().contentDir.empty()
               ? path.string()
               : (std::filesystem::path(engine->config().contentDir) / path).string();
}

std::string ContentPath(std::string_view contentPath)
{
    std::string file = UnfetchedContentPath(contentPath);
    if (Fetcher()) Fetcher()(file);
    return file;
}

void SetContentFetcher(std::function<void(const std::string& file)> fetcher)
{
    Fetcher() = std::move(fetcher);
}

} // namespace engine
