#pragma once
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

#include <array>

namespace engine {

class GameObject;

/// The rectangle of a UI object, laid out inside its parent's rectangle the usual anchored way:
/// the anchors are points (0..1) of the parent's rectangle; the rectangle's size is the anchors'
/// span plus `sizeDelta`; its pivot (0..1 of itself) sits at `anchoredPosition` from the point
/// between the anchors that the pivot names. Units are canvas units (reference pixels, y up).
///
/// The layout drives the object's Transform: localPosition.xy is kept at the pivot's place relative
/// to the parent's pivot, so world positions of UI objects are output pixels (y up) and moving the
/// Transform (a tween, SetPosition) moves the anchored position along with it.
class RectTransform : public Component
{
  public:
    /// The object's RectTransform, added when it has none.
    static RectTransform& Of(GameObject& object);

    Vec2 anchorMin() const { return anchorMin_; }
    Vec2 anchorMax() const { return anchorMax_; }
    Vec2 pivot() const { return pivot_; }
    Vec2 anchoredPosition() const { return anchoredPosition_; }
    Vec2 sizeDelta() const { return sizeDelta_; }

    // Each setter lays the object and its descendants out again at once.
    void SetAnchorMin(Vec2 value);
    void SetAnchorMax(Vec2 value);
    void SetAnchors(Vec2 min, Vec2 max);
    void SetPivot(Vec2 value);
    void SetAnchoredPosition(Vec2 value);
    void SetSizeDelta(Vec2 value);
    void Set(Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 anchoredPosition, Vec2 sizeDelta);
    /// Anchors on the whole parent rectangle with no margins.
    void Stretch();

    /// Size of the rectangle in its own units.
    Vec2 Size() const;
    /// The rectangle relative to its pivot (x, y is the lower-left corner).
    Rect LocalRect() const;
    /// Local units to output pixels (origin top-left).
    Mat4 LocalToScreenMatrix() const;
    /// Corners in output pixels: bottom-left, bottom-right, top-right, top-left of the rectangle.
    std::array<Vec2, 4> ScreenCorners() const;
    /// The output-pixel rectangle around it (x, y is its top-left corner).
    Rect ScreenRect() const;
    /// The local point (relative to the pivot) under a screen position; false when it cannot be mapped.
    bool ScreenPointToLocal(Vec2 screen, Vec2& local) const;
    bool ContainsScreenPoint(Vec2 screen) const;

    /// Places the object in a parent rectangle of this size and pivot (the canvas layout pass).
    void ApplyLayout(Vec2 parentSize, Vec2 parentPivot);
    /// Lays the children out in this rectangle.
    void LayOutChildren();
    /// Lays this object out against its current parent, then its children.
    void Refresh();

  private:
    friend class Canvas;

    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 anchoredPosition_{0.0f, 0.0f};
    Vec2 sizeDelta_{100.0f, 100.0f};
    Vec2 parentSize_{0.0f, 0.0f};
    // The local position the layout last wrote, to notice when something else moved the object.
    Vec2 written_{0.0f, 0.0f};
    bool hasWritten_ = false;
};

/// The rectangle children of `object` are laid out in: the nearest RectTransform or root canvas at or
/// above it; zero when there is none.
void UiParentRect(const GameObject* object, Vec2& size, Vec2& pivot);

} // namespace engine
