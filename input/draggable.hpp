#pragma once
#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"
#include "engine/physics/rigidbody_2d.hpp"

#include <cstdint>

namespace engine {
class Camera;
class SortingGroup;
class SpriteRenderer;
} // namespace engine

class DragController;

/// An object the DragController can pick up. While held it follows the pointer smoothly and its
/// sprite is lifted above its neighbours; it reports drag begin, drag end and touch (a release
/// after the object itself moved less than maxTouchDistance).
class Draggable : public engine::Component
{
  public:
    /// Per second: each frame the remaining way shrinks by the factor (1 - 20 x frame time).
    static constexpr float posUpdSpeed = 20.0f;

    bool dragged = false;
    bool showAndHideMouseCursor = false;
    /// Move through the object's Rigidbody2D (kinematic while held) instead of its position.
    bool usePhysicsBody = false;
    /// Defaults to the sprite on the same object when it wakes.
    engine::Handle<engine::SpriteRenderer> spriteVisual;
    /// Defaults to the sorting group on the same object when it wakes; lifted like the sprite, so a
    /// held object rises with everything drawn under it. Without a sprite its order is the one kept.
    engine::Handle<engine::SortingGroup> sortingGroupVisual;
    /// Added to the sprite's sorting order while held; 0 turns the lift off.
    std::int32_t sortingLayerOrderPickupOffset = 0;
    std::int32_t initialSortingLayerOrder = 0;
    float maxTouchDistance = 0.25f;
    engine::Event<> onTouch;
    engine::Event<> onDragBegin;
    engine::Event<> onDragEnd;
    engine::Vec3 dragInitPosition{0.0f};
    engine::Vec3 desiredPosition{0.0f};
    engine::Vec3 dragHandleOffset{0.0f};
    engine::Handle<DragController> dragController;

    /// The body's position (depth 0) with usePhysicsBody, else the object's position.
    engine::Vec3 CurrentPosition() const;
    engine::Vec3 DesiredPosition() const { return desiredPosition; }
    engine::Vec3 DragHandleOffset() const { return dragHandleOffset; }

    /// Ignored while this component is disabled.
    void InitiateDrag(DragController& controller);
    /// Ignored while this component is disabled.
    void EndDrag(bool checkDistanceForTouch);
    /// Ends the drag without the touch check and disables this component.
    void EndDragAndDisableSelf();
    void ElevateSortingLayerOrder();
    void RestoreSortingLayerOrder();
    void SetDesiredPosToCurrent();

  protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void FixedUpdate() override;

  private:
    bool LiftInUse() const;
    engine::Vec3 PointerWorldPoint() const;

    engine::Handle<engine::Camera> mainCamera_;
    engine::Handle<engine::Rigidbody2D> body_;
    engine::RigidbodyType2D initialBodyType_ = engine::RigidbodyType2D::Dynamic;
};
