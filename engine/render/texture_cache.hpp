#pragma once
#include "engine/render/texture.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

namespace engine {

struct DeviceLink;

/// Pictures loaded by content path, shared while anyone holds them. A picture is decoded when it
/// is first drawn (or its pixels read), not when loaded, so pictures held for later cost no memory
/// until shown. A picture that cannot be loaded is remembered as a placeholder, so it warns only once.
class TextureCache
{
  public:
    /// `link`'s device decodes the files; without one every load gives a placeholder.
    explicit TextureCache(std::shared_ptr<DeviceLink> link) : link_(std::move(link)) {}

    std::shared_ptr<Texture> Load(const std::string& contentPath, int svgWidth = 0);

    /// Forgets the pictures nobody but the cache holds (freeing them), and unloads those still held
    /// but not drawn since renderer frame `drawnSince`; they come back from their files when drawn.
    /// The renderer calls it once a newly loaded scene has been drawn.
    void ReleaseUnused(std::uint64_t drawnSince);

    /// Frees the pixels of the picture loaded from `contentPath` (at any SVG width), so the next draw
    /// decodes its file again: for a file that has changed, such as content that arrived while
    /// the game ran (the web build).
    void Reload(const std::string& contentPath);

    std::size_t Count() const { return entries_.size(); }
    void Clear() { entries_.clear(); }

  private:
    std::shared_ptr<DeviceLink> link_;
    std::unordered_map<std::string, std::shared_ptr<Texture>> entries_;
};

} // namespace engine
