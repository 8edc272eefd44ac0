#include "engine/render/texture_cache.hpp"

#include "engine/core/content_path.hpp"
#include "engine/log/format.hpp"
#include "engine/log/log.hpp"

#include <filesystem>

namespace engine {

std::shared_ptr<Texture> TextureCache::Load(const std::string& contentPath, int svgWidth)
{
    const std::string key = svgWidth > 0 ? Format("{0}@{1}", contentPath, svgWidth) : contentPath;
    if (auto found = entries_.find(key); found != entries_.end()) return found->second;

    const std::string file = ContentPath(contentPath);
    std::shared_ptr<Texture> texture;
    std::error_code error;
    if (!device_)
        Log::Warning(
            Format("Picture \"{0}\" cannot be loaded without a render device; drawing a placeholder", contentPath));
    else if (!std::filesystem::is_regular_file(file, error))
        Log::Warning(Format("Picture \"{0}\" not found at {1}; drawing a placeholder", contentPath, file));
    else if (Image image = device_->LoadImage(file, svgWidth); !image.IsEmpty())
        texture = std::make_shared<Texture>(std::move(image), contentPath);
    else
        Log::Warning(Format("Picture \"{0}\" could not be read; drawing a placeholder", contentPath));

    if (!texture) texture = Texture::MakePlaceholder(contentPath);
    entries_.emplace(key, texture);
    return texture;
}

} // namespace engine
