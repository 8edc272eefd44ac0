/*
 * Keeps measurements and rendered lines in two maps under the same kind of key, so the device is
 * asked again only after an entry has gone. Measurements are cleared all at once at a limit.
 * Rendered lines age by a frame counter, which Render stamps on them and EndFrame advances.
 */
#include "engine/render/text_cache.hpp"

#include <algorithm>

namespace engine {

namespace {
constexpr std::uint64_t kUnusedFramesBeforeDrop = 300;
// Measurements are small but layouts measure many prefixes; start over rather than grow forever.
constexpr std::size_t kMaxMeasured = 20000;
} // namespace

std::string TextCache::Key(std::string_view text, const TextStyle& style)
{
    std::string key = style.fontPath;
    // The separator keeps path "a1" with size 2 from giving the same key as path "a" with size 12.
    key += '\x1f';
    key += std::to_string(style.pixelSize);
    key += style.bold ? 'b' : 'r';
    key += '\x1f';
    key += text;
    return key;
}

Vec2 TextCache::Measure(std::string_view text, const TextStyle& style)
{
    std::string key = Key(text, style);
    if (auto found = measured_.find(key); found != measured_.end()) return found->second;
    if (measured_.size() >= kMaxMeasured) measured_.clear();
    int width = 0;
    int height = 0;
    device_.MeasureText(std::string(text), style, width, height);
    const Vec2 size(static_cast<float>(width), static_cast<float>(height));
    measured_.emplace(std::move(key), size);
    return size;
}

float TextCache::LineHeight(const TextStyle& style)
{
    // An empty string is enough to ask for the height; a device that reports none leaves the pixel
    // size as the estimate.
    const float height = Measure("", style).y;
    return height > 0.0f ? height : static_cast<float>(style.pixelSize);
}

std::shared_ptr<Texture> TextCache::Render(std::string_view text, const TextStyle& style)
{
    if (text.empty() || text.find_first_not_of(' ') == std::string_view::npos) return nullptr;
    std::string key = Key(text, style);
    if (auto found = rendered_.find(key); found != rendered_.end())
    {
        found->second.lastUsed = frame_;
        return found->second.texture;
    }
    Image image = device_.RenderText(std::string(text), style);
    std::shared_ptr<Texture> texture;
    // An empty image is stored as a null texture, so the failed line is not rendered again on each
    // call.
    if (!image.IsEmpty()) texture = std::make_shared<Texture>(std::move(image), std::string(text));
    rendered_.emplace(std::move(key), Rendered{texture, frame_});
    return texture;
}

void TextCache::EndFrame()
{
    ++frame_;
    if (frame_ % 60 != 0) return;
    std::erase_if(rendered_, [this](const auto& entry) {
        const Rendered& r = entry.second;
        // A use count of 1 means only this map holds the texture. As the sweep runs every 60
        // frames, an unheld line goes 301 to 360 frames after its last use.
        return frame_ - r.lastUsed > kUnusedFramesBeforeDrop && (!r.texture || r.texture.use_count() == 1);
    });
}

} // namespace engine
