/*
 * Small setters for world, local and anchored positions that spare callers the read, change and
 * write of a whole vector. The world setters share one private helper, the local ones write the
 * transform's field directly, and the anchored ones go through the rect transform's getter and
 * setter.
 */
#pragma once
#include "engine/core/transform.hpp"
#include "engine/ui/rect_transform.hpp"

/// Replace one coordinate of a position and write it back; the others stay.
class TransformExtensions
{
  public:
    static void SetPositionX(engine::Transform& transform, float x) { Set(transform, 0, x, false); }
    static void SetPositionDeltaX(engine::Transform& transform, float delta) { Set(transform, 0, delta, true); }
    static void SetPositionY(engine::Transform& transform, float y) { Set(transform, 1, y, false); }
    static void SetPositionDeltaY(engine::Transform& transform, float delta) { Set(transform, 1, delta, true); }
    static void SetPositionZ(engine::Transform& transform, float z) { Set(transform, 2, z, false); }

    // Local coordinates are relative to the parent, so the same number can give another place than
    // SetPositionX does.
    static void SetLocalPositionX(engine::Transform& transform, float x) { transform.localPosition.x = x; }
    static void SetLocalPositionDeltaX(engine::Transform& transform, float delta)
    {
        transform.localPosition.x += delta;
    }
    static void SetLocalPositionY(engine::Transform& transform, float y) { transform.localPosition.y = y; }
    static void SetLocalPositionDeltaY(engine::Transform& transform, float delta)
    {
        transform.localPosition.y += delta;
    }
    static void SetLocalPositionZ(engine::Transform& transform, float z) { transform.localPosition.z = z; }

    // Edits a local copy of the vector; nothing changes on the rect transform until
    // SetAnchoredPosition receives it.
    static void SetAnchoredPositionX(engine::RectTransform& rectTransform, float x)
    {
        engine::Vec2 position = rectTransform.anchoredPosition();
        position.x = x;
        rectTransform.SetAnchoredPosition(position);
    }
    static void SetAnchoredPositionY(engine::RectTransform& rectTransform, float y)
    {
        engine::Vec2 position = rectTransform.anchoredPosition();
        position.y = y;
        rectTransform.SetAnchoredPosition(position);
    }

  private:
    // Axis is 0, 1 or 2 for x, y or z and is not checked. With delta the value is added, otherwise
    // it replaces the coordinate: from (1, 2, 3), axis 1 and value 5 give (1, 7, 3) or (1, 5, 3).
    static void Set(engine::Transform& transform, int axis, float value, bool delta)
    {
        engine::Vec3 position = transform.Position();
        position[axis] = delta ? position[axis] + value : value;
        transform.SetPosition(position);
    }
};
