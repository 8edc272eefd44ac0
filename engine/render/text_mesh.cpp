#include "engine/render/text_mesh.hpp"

#include "engine/core/transform.hpp"
#include "engine/render/text_cache.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

void TextMesh::DrawWorld(WorldDrawContext& context)
{
    if (text.empty() || fontSize <= 0.0f || context.pixelsPerUnit <= 0.0f)
    {
        size_ = Vec2(0.0f);
        return;
    }
    // Rendered at the size it appears on screen (before the object's own scale), so it stays crisp.
    TextStyle style;
    style.fontPath = fontPath;
    style.bold = bold;
    style.pixelSize = std::max(1, static_cast<int>(std::lround(fontSize * context.pixelsPerUnit)));
    const float unitsPerPixel = fontSize / static_cast<float>(style.pixelSize);
    const float wrapPixels = wrapWidth > 0.0f ? wrapWidth / unitsPerPixel : 0.0f;
    const TextLayout& layout = layout_.Get(text, richText, style, wrapPixels, context.text);
    size_ = Vec2(layout.Width(), layout.Height()) * unitsPerPixel;

    TextPlacement placement;
    placement.unitsPerPixel = unitsPerPixel;
    placement.horizontal = alignment;
    placement.vertical = VerticalAlignment::Top;
    const float alignX = alignment == HorizontalAlignment::Left     ? 0.0f
                         : alignment == HorizontalAlignment::Center ? 0.5f
                                                                    : 1.0f;
    const float alignY = anchor == VerticalAlignment::Bottom ? 0.0f : anchor == VerticalAlignment::Middle ? 0.5f : 1.0f;
    placement.box = {-alignX * size_.x, -alignY * size_.y, size_.x, size_.y};
    const Mat4 toScreen = context.worldToScreen * transform().LocalToWorldMatrix();
    if (outlineWidth > 0.0f)
    {
        Color ring = outlineColor;
        ring.a *= color.a;
        DrawTextOutline(layout, placement, toScreen, ring, std::max(outlineWidth, unitsPerPixel), 1.0f, context.batch,
                        context.link);
    }
    DrawTextLayout(layout, placement, toScreen, color, 1.0f, context.batch, context.link);
}

} // namespace engine
