#pragma once
#include "engine/core/game_object.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"

namespace engine {

/// The primary pointer as the event system saw it when it sent an event. Positions are output pixels
/// (origin top-left).
struct PointerEventData
{
    Vec2 position{0.0f};
    /// Movement since the previous frame.
    Vec2 delta{0.0f};
    /// Where the pointer went down.
    Vec2 pressPosition{0.0f};
    /// The object the pointer is over (the topmost hit), or empty.
    Handle<GameObject> pointerCurrentRaycast;
    /// The object that took the pointer-down (or would take the click), or empty.
    Handle<GameObject> pointerPress;
    /// The object being dragged, or empty.
    Handle<GameObject> pointerDrag;
    bool dragging = false;
    /// Set by a handler that dealt with the event, for the others to see.
    bool used = false;
};

// Components implement these to receive pointer events. An event goes to the topmost object the
// pointer hits, or to the nearest parent of it that has a handler for that event; every enabled
// handler component on that object receives it.

class IPointerEnterHandler
{
  public:
    virtual void OnPointerEnter(PointerEventData& eventData) = 0;

  protected:
    virtual ~IPointerEnterHandler() = default;
};

class IPointerExitHandler
{
  public:
    virtual void OnPointerExit(PointerEventData& eventData) = 0;

  protected:
    virtual ~IPointerExitHandler() = default;
};

class IPointerDownHandler
{
  public:
    virtual void OnPointerDown(PointerEventData& eventData) = 0;

  protected:
    virtual ~IPointerDownHandler() = default;
};

/// Sent to the object that took the pointer-down, wherever the pointer is released.
class IPointerUpHandler
{
  public:
    virtual void OnPointerUp(PointerEventData& eventData) = 0;

  protected:
    virtual ~IPointerUpHandler() = default;
};

/// Sent when the pointer is released over the same object it went down on.
class IPointerClickHandler
{
  public:
    virtual void OnPointerClick(PointerEventData& eventData) = 0;

  protected:
    virtual ~IPointerClickHandler() = default;
};

class IBeginDragHandler
{
  public:
    virtual void OnBeginDrag(PointerEventData& eventData) = 0;

  protected:
    virtual ~IBeginDragHandler() = default;
};

/// Marks an object as draggable: the drag starts once the held pointer moves past the threshold.
class IDragHandler
{
  public:
    virtual void OnDrag(PointerEventData& eventData) = 0;

  protected:
    virtual ~IDragHandler() = default;
};

class IEndDragHandler
{
  public:
    virtual void OnEndDrag(PointerEventData& eventData) = 0;

  protected:
    virtual ~IEndDragHandler() = default;
};

/// Sent to the object under the pointer when a drag ends there.
class IDropHandler
{
  public:
    virtual void OnDrop(PointerEventData& eventData) = 0;

  protected:
    virtual ~IDropHandler() = default;
};

/// The selected object (keyboard focus) changes: a pointer-down selects the nearest object with a
/// select handler and deselects the previous one.
class ISelectHandler
{
  public:
    virtual void OnSelect() = 0;

  protected:
    virtual ~ISelectHandler() = default;
};

class IDeselectHandler
{
  public:
    virtual void OnDeselect() = 0;

  protected:
    virtual ~IDeselectHandler() = default;
};

} // namespace engine
