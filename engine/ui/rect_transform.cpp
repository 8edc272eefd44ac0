/*
 * Computes where UI rectangles sit inside their parents and maps them to output pixels. Setters
 * store their values and call Refresh, which hands over to the root canvas or looks up the parent
 * rectangle, applies it and walks down the descendants. ApplyLayout caches the parent's size, and
 * Size() reads that cache, so a parent has to be laid out before its children. The screen
 * functions build on LocalToScreenMatrix and therefore reflect the last layout.
 */
#include "engine/ui/rect_transform.hpp"

#include "engine/core/game_object.hpp"
#include "engine/render/screen.hpp"
#include "engine/ui/canvas.hpp"

#include <cmath>

namespace engine {

namespace {
void LayOutUnder(GameObject& object, Vec2 size, Vec2 pivot)
{
    for (GameObject* child : object.Children())
    {
        // An object without a rectangle passes its parent's rectangle on to its children.
        if (RectTransform* rect = child->GetComponent<RectTransform>())
        {
            // Must precede the recursion: the child's Size() is only current once ApplyLayout has
            // stored the parent size.
            rect->ApplyLayout(size, pivot);
            LayOutUnder(*child, rect->Size(), rect->pivot());
        }
        else
            LayOutUnder(*child, size, pivot);
    }
}

Mat4 ScreenFlip()
{
    // Maps y to Height - y, turning y-up world positions into y-down output pixels: with a height
    // of 1080, y = 1000 becomes 80.
    Mat4 flip(1.0f);
    flip[1][1] = -1.0f;
    flip[3][1] = Screen::Height();
    return flip;
}
} // namespace

void UiParentRect(const GameObject* object, Vec2& size, Vec2& pivot)
{
    // The search includes `object` itself, so callers pass the parent of what they lay out. A null
    // start falls through to the zero size below.
    for (const GameObject* o = object; o; o = o->Parent())
    {
        // Tested before the RectTransform, so on an object with both the root canvas supplies the
        // size.
        if (const Canvas* canvas = o->GetComponent<Canvas>(); canvas && canvas->IsRoot())
        {
            size = canvas->Size();
            pivot = Vec2(0.5f);
            return;
        }
        if (const RectTransform* rect = o->GetComponent<RectTransform>())
        {
            size = rect->Size();
            pivot = rect->pivot();
            return;
        }
    }
    size = Vec2(0.0f);
    pivot = Vec2(0.5f);
}

RectTransform& RectTransform::Of(GameObject& object)
{
    if (RectTransform* rect = object.GetComponent<RectTransform>()) return *rect;
    return object.AddComponent<RectTransform>();
}

void RectTransform::SetAnchorMin(Vec2 value)
{
    anchorMin_ = value;
    Refresh();
}

void RectTransform::SetAnchorMax(Vec2 value)
{
    anchorMax_ = value;
    Refresh();
}

void RectTransform::SetAnchors(Vec2 min, Vec2 max)
{
    anchorMin_ = min;
    anchorMax_ = max;
    Refresh();
}

void RectTransform::SetPivot(Vec2 value)
{
    // The anchored position is kept, so the rectangle shifts around it: at size 100 with equal
    // anchors, going from pivot 0.5 to 0 changes its span from -50..50 to 0..100.
    pivot_ = value;
    Refresh();
}

void RectTransform::SetAnchoredPosition(Vec2 value)
{
    // A move of the Transform since the last layout is overridden, not added on top.
    hasWritten_ = false;
    anchoredPosition_ = value;
    Refresh();
}

void RectTransform::SetSizeDelta(Vec2 value)
{
    sizeDelta_ = value;
    Refresh();
}

void RectTransform::Set(Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 anchoredPosition, Vec2 sizeDelta)
{
    anchorMin_ = anchorMin;
    anchorMax_ = anchorMax;
    pivot_ = pivot;
    anchoredPosition_ = anchoredPosition;
    sizeDelta_ = sizeDelta;
    hasWritten_ = false;
    Refresh();
}

void RectTransform::Stretch()
{
    Set(Vec2(0.0f), Vec2(1.0f), pivot_, Vec2(0.0f), Vec2(0.0f));
}

Vec2 RectTransform::Size() const
{
    // For a parent 200 wide, anchors 0 to 1 and a delta of -20 give 180; with equal anchors the
    // delta alone is the size.
    return parentSize_ * (anchorMax_ - anchorMin_) + sizeDelta_;
}

Rect RectTransform::LocalRect() const
{
    const Vec2 size = Size();
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Mat4 RectTransform::LocalToScreenMatrix() const
{
    return ScreenFlip() * transform().LocalToWorldMatrix();
}

std::array<Vec2, 4> RectTransform::ScreenCorners() const
{
    const Rect r = LocalRect();
    const Mat4 m = LocalToScreenMatrix();
    const auto at = [&](float x, float y) { return Vec2(m * Vec4(x, y, 0.0f, 1.0f)); };
    return {at(r.x, r.y), at(r.x + r.width, r.y), at(r.x + r.width, r.y + r.height), at(r.x, r.y + r.height)};
}

Rect RectTransform::ScreenRect() const
{
    const auto corners = ScreenCorners();
    Vec2 lo = corners[0];
    Vec2 hi = corners[0];
    // Taking the extremes of all four corners keeps the bounds right when the object is rotated or
    // flipped.
    for (Vec2 c : corners)
    {
        lo = glm::min(lo, c);
        hi = glm::max(hi, c);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

bool RectTransform::ScreenPointToLocal(Vec2 screen, Vec2& local) const
{
    // Solve m * (x, y, 0, 1) = screen for x and y: the picture plane of a UI object is its z = 0.
    const Mat4 m = LocalToScreenMatrix();
    const float a = m[0][0];
    const float b = m[1][0];
    const float c = m[0][1];
    const float d = m[1][1];
    const float det = a * d - b * c;
    // A zero determinant, such as from a zero scale, means no inverse exists; `local` is then left
    // untouched.
    if (std::abs(det) < 1e-12f || !std::isfinite(det)) return false;
    const float px = screen.x - m[3][0];
    const float py = screen.y - m[3][1];
    local = {(d * px - b * py) / det, (a * py - c * px) / det};
    return true;
}

bool RectTransform::ContainsScreenPoint(Vec2 screen) const
{
    Vec2 local;
    return ScreenPointToLocal(screen, local) && LocalRect().Contains(local);
}

void RectTransform::ApplyLayout(Vec2 parentSize, Vec2 parentPivot)
{
    parentSize_ = parentSize;
    Vec3& position = transform().localPosition;
    // Folds an outside move into the anchored position before the position is overwritten: written
    // x 90, found at 95, adds 5.
    if (hasWritten_ && (position.x != written_.x || position.y != written_.y))
        anchoredPosition_ += Vec2(position.x, position.y) - written_;
    const Vec2 parentMin = -parentPivot * parentSize;
    // Parent 200 wide with pivot 0.5 starts at -100; both anchors at 1 put the anchor point at
    // 100, and an anchored x of -10 places the pivot at 90.
    const Vec2 anchorPoint = parentMin + (anchorMin_ + (anchorMax_ - anchorMin_) * pivot_) * parentSize;
    const Vec2 placed = anchorPoint + anchoredPosition_;
    position.x = placed.x;
    position.y = placed.y;
    written_ = placed;
    hasWritten_ = true;
}

void RectTransform::LayOutChildren()
{
    LayOutUnder(gameObject(), Size(), pivot_);
}

void RectTransform::Refresh()
{
    // A root canvas is not placed in a parent rectangle, so its own layout pass runs instead.
    if (Canvas* canvas = gameObject().GetComponent<Canvas>(); canvas && canvas->IsRoot())
    {
        canvas->UpdateLayout();
        return;
    }
    Vec2 size;
    Vec2 pivot;
    UiParentRect(gameObject().Parent(), size, pivot);
    ApplyLayout(size, pivot);
    LayOutChildren();
}

} // namespace engine
