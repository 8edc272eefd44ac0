#pragma once
#include "engine/platform/render_device.hpp"
#include "engine/render/renderable.hpp"
#include "engine/render/text_layout.hpp"

#include <string>

namespace engine {

/// Text drawn in the world at its object's transform, sorted with the sprites. The alignment says
/// which point of the text block sits on the object's position (centre-middle by default).
class TextMesh : public Renderable
{
  public:
    TextMesh() = default;
    explicit TextMesh(std::string value) : text(std::move(value)) {}

    std::string text;
    /// Font size (the em height) in world units.
    float fontSize = 0.5f;
    Color color{1.0f};
    HorizontalAlignment alignment = HorizontalAlignment::Center;
    VerticalAlignment anchor = VerticalAlignment::Middle;
    bool bold = false;
    /// `<color=...>` tags are applied (see ParseColorMarkup).
    bool richText = true;
    /// Lines wrap between words beyond this width in world units; 0 never wraps.
    float wrapWidth = 0.0f;
    /// Font file; empty for the engine's font.
    std::string fontPath;
    /// A ring of this colour around every glyph, `outlineWidth` world units wide (at least one output
    /// pixel); none while the width is 0.
    Color outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
    float outlineWidth = 0.0f;

    /// Size of the text block in world units as last drawn.
    Vec2 Size() const { return size_; }

    void DrawWorld(WorldDrawContext& context) override;

  private:
    CachedTextLayout layout_;
    Vec2 size_{0.0f};
};

} // namespace engine
