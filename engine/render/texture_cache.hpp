#pragma once
#include "engine/render/texture.hpp"

#include <memory>
#include <string>
#include <unordered_map>

namespace engine {

class RenderDevice;

/// Pictures loaded by content path, decoded once through the render device and then shared.
/// A picture that cannot be loaded is remembered as a placeholder, so it warns only once.
class TextureCache
{
  public:
    /// `device` decodes the files; without one every load gives a placeholder.
    explicit TextureCache(RenderDevice* device) : device_(device) {}

    std::shared_ptr<Texture> Load(const std::string& contentPath, int svgWidth = 0);

    std::size_t Count() const { return entries_.size(); }
    void Clear() { entries_.clear(); }

  private:
    RenderDevice* device_;
    std::unordered_map<std::string, std::shared_ptr<Texture>> entries_;
};

} // namespace engine
