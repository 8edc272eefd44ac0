#pragma once
#include "engine/core/math.hpp"
#include "engine/platform/render_device.hpp"
#include "engine/render/texture.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

/// Rendered and measured lines of text, kept so that a text drawn every frame is rendered once.
/// Rendered lines nobody else holds are dropped after a few seconds without use.
class TextCache
{
  public:
    explicit TextCache(RenderDevice& device) : device_(device) {}

    /// Width and height in pixels of one line.
    Vec2 Measure(std::string_view text, const TextStyle& style);
    /// Height of one line of the style's font in pixels.
    float LineHeight(const TextStyle& style);
    /// The line as a texture of white glyphs, or nullptr when it draws nothing.
    std::shared_ptr<Texture> Render(std::string_view text, const TextStyle& style);

    /// Ages the entries; call once per frame.
    void EndFrame();
    std::size_t RenderedCount() const { return rendered_.size(); }

  private:
    static std::string Key(std::string_view text, const TextStyle& style);
    struct Rendered
    {
        std::shared_ptr<Texture> texture;
        std::uint64_t lastUsed = 0;
    };

    RenderDevice& device_;
    std::unordered_map<std::string, Vec2> measured_;
    std::unordered_map<std::string, Rendered> rendered_;
    std::uint64_t frame_ = 0;
};

} // namespace engine
