/*
 * Draws the active sprite, or a plain coloured quad without one, as a single quad in the
 * rectangle's local units transformed to output pixels.
 */
#include "engine/ui/ui_image.hpp"

#include "engine/render/device_link.hpp"
#include "engine/render/draw_batch.hpp"
#include "engine/render/quad.hpp"
#include "engine/ui/rect_transform.hpp"

namespace engine {

void UiImage::SetNativeSize()
{
    const Sprite& picture = ActiveSprite();
    if (!picture.IsValid()) return;
    RectTransform& rect = rectTransform();
    // A picture 240 pixels wide at 240 pixels per unit becomes 120 canvas units wide with the
    // default of 120.
    const Vec2 size = picture.PixelSize() * (kDefaultPixelsPerUnit / picture.pixelsPerUnit);
    // Passing anchorMin for both anchors removes their span, so the size delta is the whole size
    // whatever the parent measures.
    rect.Set(rect.anchorMin(), rect.anchorMin(), rect.pivot(), rect.anchoredPosition(), size);
}

void UiImage::DrawUi(UiDrawContext& context)
{
    const Color tint = DrawColor(context.alpha);
    if (tint.a <= 0.0f) return;
    const RectTransform& rect = rectTransform();
    Rect r = rect.LocalRect();
    const Mat4 toScreen = rect.LocalToScreenMatrix();
    const Sprite& picture = ActiveSprite();
    if (!picture.IsValid())
    {
        context.batch.AddQuad(
            {}, MakeQuad(toScreen, {r.x, r.y}, {r.x + r.width, r.y + r.height}, Vec2(0.0f), Vec2(1.0f), tint));
        return;
    }
    // The height checks keep both divisions below from dividing by zero.
    if (preserveAspect && picture.rect.height > 0.0f && r.height > 0.0f)
    {
        const float pictureAspect = picture.rect.width / picture.rect.height;
        // The rectangle is wider than the picture, so width shrinks: a square picture in 200 by
        // 100 becomes 100 wide, moved in by 50.
        if (r.width / r.height > pictureAspect)
        {
            const float width = r.height * pictureAspect;
            r.x += (r.width - width) * 0.5f;
            r.width = width;
        }
        else
        {
            const float height = r.width / pictureAspect;
            r.y += (r.height - height) * 0.5f;
            r.height = height;
        }
    }
    context.batch.AddQuad(
        picture.texture->DeviceTexture(context.link),
        MakeQuad(toScreen, {r.x, r.y}, {r.x + r.width, r.y + r.height}, picture.UvMin(), picture.UvMax(), tint));
}

} // namespace engine
