#include "engine/ui/ui_text.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/render/draw_batch.hpp"
#include "engine/render/quad.hpp"
#include "engine/render/renderer.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"

#include <cmath>

namespace engine {

const TextLayout& UiText::LayOutAt(float size, TextCache& cache, float canvasScale, float& unitsPerPixel)
{
    // Rendered at the pixel size it shows at, so it stays sharp on any output.
    TextStyle style;
    style.fontPath = fontPath;
    style.bold = bold;
    style.pixelSize = std::max(1, static_cast<int>(std::lround(size * canvasScale)));
    unitsPerPixel = size > 0.0f ? size / static_cast<float>(style.pixelSize) : 1.0f / canvasScale;
    const float wrapPixels = wrap ? std::max(rectTransform().Size().x / unitsPerPixel, 1.0f) : 0.0f;
    drawnFontSize_ = size;
    return layout_.Get(text, richText, style, wrapPixels, cache);
}

const TextLayout& UiText::LayOut(TextCache& cache, float canvasScale, float& unitsPerPixel)
{
    if (bodyTextScale == 1.0f || fontSize > bodyTextLargest)
        return LayOutAt(fontSize, cache, canvasScale, unitsPerPixel);
    // Larger, in steps back towards the designed size, until it fits the rectangle it was laid out for.
    const Vec2 box = rectTransform().Size();
    constexpr int steps = 4;
    for (int step = 0; step < steps; ++step)
    {
        const float scale = bodyTextScale + (1.0f - bodyTextScale) * static_cast<float>(step) / steps;
        const TextLayout& layout = LayOutAt(fontSize * scale, cache, canvasScale, unitsPerPixel);
        if (layout.Height() * unitsPerPixel <= box.y + 0.5f && layout.Width() * unitsPerPixel <= box.x + 0.5f)
            return layout;
    }
    return LayOutAt(fontSize, cache, canvasScale, unitsPerPixel);
}

Vec2 UiText::PreferredSize()
{
    Renderer* renderer = Renderer::Current();
    if (!renderer) return Vec2(0.0f);
    const Canvas* canvas = gameObject().GetComponentInParent<Canvas>();
    float unitsPerPixel = 1.0f;
    const TextLayout& layout = LayOut(renderer->text(), canvas ? canvas->ScaleFactor() : 1.0f, unitsPerPixel);
    return Vec2(layout.Width(), layout.Height()) * unitsPerPixel;
}

void UiText::DrawUi(UiDrawContext& context)
{
    const Color tint = DrawColor(context.alpha);
    if (fontSize <= 0.0f || tint.a <= 0.0f || context.canvasScale <= 0.0f) return;
    float unitsPerPixel = 1.0f;
    const TextLayout& layout = LayOut(context.text, context.canvasScale, unitsPerPixel);
    const RectTransform& rect = rectTransform();
    TextPlacement placement;
    placement.box = rect.LocalRect();
    placement.unitsPerPixel = unitsPerPixel;
    placement.horizontal = horizontalAlignment;
    placement.vertical = verticalAlignment;
    const Mat4 toScreen = rect.LocalToScreenMatrix();
    DrawTextLayout(layout, placement, toScreen, color * stateTint, context.alpha, context.batch, context.link);
    if (showCaret)
    {
        float height = 0.0f;
        const Vec2 at = TextCaretPosition(layout, placement, height);
        const float width = std::max(2.0f * unitsPerPixel, drawnFontSize_ * 0.06f);
        context.batch.AddQuad({}, MakeQuad(toScreen, at, at + Vec2(width, height), Vec2(0.0f), Vec2(1.0f), tint));
    }
}

} // namespace engine
