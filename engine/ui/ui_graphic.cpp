/*
 * Gives a graphic its rectangle, cached after the first lookup, its final draw colour and a
 * rectangular hit test.
 */
#include "engine/ui/ui_graphic.hpp"

#include "engine/core/game_object.hpp"
#include "engine/ui/rect_transform.hpp"

namespace engine {

void UiGraphic::Awake()
{
    // Called for its side effect: it adds the RectTransform if the object has none.
    rectTransform();
}

RectTransform& UiGraphic::rectTransform()
{
    if (RectTransform* rect = rect_.Get()) return *rect;
    RectTransform& rect = RectTransform::Of(gameObject());
    rect_ = &rect;
    return rect;
}

const RectTransform& UiGraphic::rectTransform() const
{
    return const_cast<UiGraphic*>(this)->rectTransform();
}

Color UiGraphic::DrawColor(float groupAlpha) const
{
    Color c = color * stateTint;
    c.a *= groupAlpha;
    return c;
}

bool UiGraphic::HitTest(Vec2 screen) const
{
    return rectTransform().ContainsScreenPoint(screen);
}

} // namespace engine
