#include "engine/render/texture_cache.hpp"

#include "engine/core/content_path.hpp"
#include "engine/log/format.hpp"
#include "engine/log/log.hpp"
#include "engine/render/device_link.hpp"

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

namespace engine {

namespace {

struct PictureSize
{
    int width;
    int height;
};

// A PNG names its size in the header chunk that must come first, so it is known without decoding.
std::optional<PictureSize> PngSize(const std::string& file)
{
    // 24 bytes reach just past the height: 8 of signature, 4 of chunk length, 4 of chunk type, 4
    // of width, 4 of height. A shorter file fails the read and counts as having no known size.
    std::array<unsigned char, 24> head{};
    std::ifstream in(file, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(head.data()), head.size())) return std::nullopt;
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (std::memcmp(head.data(), kSignature, 8) != 0 || std::memcmp(head.data() + 12, "IHDR", 4) != 0)
        return std::nullopt;
    // PNG stores integers with the highest byte first, so bytes 0, 0, 1, 44 give 256 + 44 = 300 on
    // any host.
    const auto big = [&](std::size_t at) {
        return (std::uint32_t{head[at]} << 24) | (std::uint32_t{head[at + 1]} << 16) |
               (std::uint32_t{head[at + 2]} << 8) | std::uint32_t{head[at + 3]};
    };
    const std::uint32_t width = big(16);
    const std::uint32_t height = big(20);
    // Both sides may be 1 to 65536, which also keeps the casts to int in range. Outside that, Load
    // falls back to decoding the file.
    if (width == 0 || height == 0 || width > 1u << 16 || height > 1u << 16) return std::nullopt;
    return PictureSize{static_cast<int>(width), static_cast<int>(height)};
}

} // namespace

std::shared_ptr<Texture> TextureCache::Load(const std::string& contentPath, int svgWidth)
{
    // "a.svg" at width 64 is kept as "a.svg@64", apart from other widths; zero and negative widths
    // share the plain path.
    const std::string key = svgWidth > 0 ? Format("{0}@{1}", contentPath, svgWidth) : contentPath;
    if (auto found = entries_.find(key); found != entries_.end()) return found->second;

    const std::string file = ContentPath(contentPath);
    // Textures can outlive the device link, so the decoders must not keep it alive. Once it is
    // gone they return an empty image.
    std::weak_ptr<DeviceLink> weakLink = link_;
    Texture::Decoder decode = [weakLink, file, svgWidth]() -> Image {
        const auto link = weakLink.lock();
        return link && link->device ? link->device->LoadImage(file, svgWidth) : Image{};
    };
    std::shared_ptr<Texture> texture;
    std::error_code error;
    if (!link_ || !link_->device)
        Log::Warning(
            Format("Picture \"{0}\" cannot be loaded without a render device; drawing a placeholder", contentPath));
    else if (!std::filesystem::is_regular_file(file, error))
        Log::Warning(Format("Picture \"{0}\" not found at {1}; drawing a placeholder", contentPath, file));
    else if (const auto size = svgWidth > 0 ? std::nullopt : PngSize(file))
    {
        Texture::Decoder decodeToDraw = [weakLink, file]() -> Image {
            const auto link = weakLink.lock();
            return link && link->device ? link->device->LoadImageToDraw(file) : Image{};
        };
        texture = std::make_shared<Texture>(size->width, size->height, std::move(decode), contentPath,
                                            std::move(decodeToDraw));
    }
    else if (Image image = decode(); !image.IsEmpty())
    {
        // Its size is known only from decoding it; those pixels serve the first use.
        const int width = image.width;
        const int height = image.height;
        // std::function needs a copyable callable, and its copies must share one set of pixels,
        // hence the shared pointer. The sides are read before this move empties the image.
        auto first = std::make_shared<std::optional<Image>>(std::move(image));
        texture = std::make_shared<Texture>(
            width, height,
            [first, decode]() {
                // The first call hands over the pixels already decoded, and later calls read the
                // file again. The reset is needed because a moved-from optional still counts as
                // holding a value.
                if (!*first) return decode();
                Image pixels = std::move(**first);
                first->reset();
                return pixels;
            },
            contentPath);
    }
    else
        Log::Warning(Format("Picture \"{0}\" could not be read; drawing a placeholder", contentPath));

    if (!texture) texture = Texture::MakePlaceholder(contentPath);
    // Placeholders are stored too. The key includes the width, so a missing file asked for at two
    // widths warns once for each.
    entries_.emplace(key, texture);
    return texture;
}

void TextureCache::Reload(const std::string& contentPath)
{
    for (auto& [key, texture] : entries_)
        if (key == contentPath ||
            (key.size() > contentPath.size() && key.compare(0, contentPath.size(), contentPath) == 0 &&
             key[contentPath.size()] == '@'))
            texture->Unload();
}

void TextureCache::ReleaseUnused(std::uint64_t drawnSince)
{
    for (auto it = entries_.begin(); it != entries_.end();)
    {
        // Placeholders stay, so a missing picture still warns only once.
        if (it->second.use_count() == 1 && !it->second->IsPlaceholder())
        {
            // erase returns the next entry, so the increment below must be skipped.
            it = entries_.erase(it);
            continue;
        }
        Texture& texture = *it->second;
        // With drawnSince 100, a picture last drawn in frame 99 is unloaded and one drawn in frame
        // 100 stays. One never drawn has frame 0, so it is unloaded as well.
        if (texture.IsReloadable() && texture.LastDrawnFrame() < drawnSince) texture.Unload();
        ++it;
    }
}

} // namespace engine
