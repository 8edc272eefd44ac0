/*
 * Carries an object from pick-up to release. InitiateDrag notes the start position and the
 * pointer's offset, then Update works out a target each frame. Either Update eases the transform
 * towards it or, with a physics body, FixedUpdate eases the body. EndDrag undoes the pick-up
 * changes and raises the events. Awake must run before a drag, since it saves the sorting order
 * and body type that the release puts back.
 */
#include "input/draggable.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/input/input.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/sorting_group.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "input/cursor_visibility.hpp"
#include "input/drag_controller.hpp"

#include <algorithm>
#include <glm/geometric.hpp>

void Draggable::Awake()
{
    if (!spriteVisual) spriteVisual = gameObject().GetComponent<engine::SpriteRenderer>();
    if (!sortingGroupVisual) sortingGroupVisual = gameObject().GetComponent<engine::SortingGroup>();
    if (usePhysicsBody)
    {
        body_ = gameObject().GetComponent<engine::Rigidbody2D>();
        if (body_) initialBodyType_ = body_->bodyType();
    }
    // Saved once, so a sorting order changed later by other code is overwritten with this one when
    // a drag ends.
    if (LiftInUse())
        initialSortingLayerOrder = spriteVisual ? spriteVisual->sortingOrder : sortingGroupVisual->sortingOrder;
    desiredPosition = CurrentPosition();
}

void Draggable::OnEnable()
{
    mainCamera_ = engine::Camera::Main();
}

bool Draggable::LiftInUse() const
{
    return (spriteVisual || sortingGroupVisual) && sortingLayerOrderPickupOffset != 0;
}

engine::Vec3 Draggable::CurrentPosition() const
{
    if (usePhysicsBody && body_) return engine::Vec3(body_->position(), 0.0f);
    return transform().Position();
}

engine::Vec3 Draggable::PointerWorldPoint() const
{
    const engine::Engine* owner = world().engine();
    const engine::Input* input = owner ? owner->Get<engine::Input>() : nullptr;
    const engine::Camera* camera = mainCamera_.Get();
    // Update adds the offset back, so this fallback makes the target the current position and the
    // object stays where it is.
    if (!input || !camera) return CurrentPosition() - dragHandleOffset;
    return camera->ScreenToWorld(input->PointerPosition(), 0.0f);
}

void Draggable::InitiateDrag(DragController& controller)
{
    if (!enabled()) return;
    dragged = true;
    dragController = controller;
    if (showAndHideMouseCursor) CursorVisibility::SetVisible(false);
    if (!mainCamera_) mainCamera_ = engine::Camera::Main();
    const engine::Vec3 pointer = PointerWorldPoint();
    if (engine::Rigidbody2D* body = usePhysicsBody ? body_.Get() : nullptr)
    {
        dragInitPosition = engine::Vec3(body->position(), 0.0f);
        // Kinematic with its velocities cleared, so gravity and earlier motion don't pull the body
        // away from the pointer.
        body->SetBodyType(engine::RigidbodyType2D::Kinematic);
        body->SetVelocity({0.0f, 0.0f});
        body->SetAngularVelocity(0.0f);
    }
    else
    {
        dragInitPosition = transform().Position();
    }
    // Keeps the grabbed spot under the pointer: an object at x 2.0 grabbed at 2.3 gets -0.3, so a
    // pointer at 5.0 gives a target of 4.7.
    dragHandleOffset = dragInitPosition - pointer;
    if (LiftInUse()) ElevateSortingLayerOrder();
    onDragBegin.Invoke();
}

void Draggable::Update()
{
    if (!dragged) return;
    desiredPosition = PointerWorldPoint() + dragHandleOffset;
    if (const DragController* controller = dragController.Get(); controller && controller->limitDragWithinArea)
    {
        const engine::Rect& area = controller->dragArea;
        // The position is what is limited, not the outline, so a sprite can still reach past the
        // edge of the area.
        desiredPosition.x = std::clamp(desiredPosition.x, area.x, area.x + area.width);
        desiredPosition.y = std::clamp(desiredPosition.y, area.y, area.y + area.height);
    }
    // The target is ready by now; FixedUpdate moves the body towards it.
    if (usePhysicsBody && body_) return;
    // The cap stops overshoot on slow frames: 0.01 s gives 0.2 of the remaining way, while 0.1 s
    // would give 2 and throw the object past the target.
    const float factor = std::min(1.0f, posUpdSpeed * world().time().deltaTime);
    const engine::Vec3 position = transform().Position();
    transform().SetPosition(position + (desiredPosition - position) * factor);
}

void Draggable::FixedUpdate()
{
    engine::Rigidbody2D* body = usePhysicsBody ? body_.Get() : nullptr;
    if (!dragged || !body) return;
    // Uses the fixed step, so at 0.02 s each physics step covers 0.4 of the remaining way.
    const float factor = posUpdSpeed * world().time().fixedDeltaTime;
    const engine::Vec2 position = body->position();
    body->MovePosition(position + (engine::Vec2(desiredPosition) - position) * factor);
}

void Draggable::EndDrag(bool checkDistanceForTouch)
{
    if (!enabled()) return;
    dragged = false;
    if (showAndHideMouseCursor) CursorVisibility::SetVisible(true);
    if (LiftInUse()) RestoreSortingLayerOrder();
    if (engine::Rigidbody2D* body = usePhysicsBody ? body_.Get() : nullptr) body->SetBodyType(initialBodyType_);
    // Only the start and end positions are compared, so a long drag brought back close to its
    // start also counts as a touch. onTouch runs before onDragEnd, and both find the drag already
    // ended.
    if (checkDistanceForTouch && glm::distance(dragInitPosition, CurrentPosition()) < maxTouchDistance)
        onTouch.Invoke();
    onDragEnd.Invoke();
}

void Draggable::EndDragAndDisableSelf()
{
    // This order matters, because EndDrag returns at once on a disabled component and would leave
    // the object lifted and held.
    EndDrag(false);
    SetEnabled(false);
}

void Draggable::ElevateSortingLayerOrder()
{
    // Set from the saved order and not added to the current one, so repeated calls don't stack the
    // offset.
    if (auto* sprite = spriteVisual.Get())
        sprite->sortingOrder = initialSortingLayerOrder + sortingLayerOrderPickupOffset;
    if (auto* group = sortingGroupVisual.Get())
        group->sortingOrder = initialSortingLayerOrder + sortingLayerOrderPickupOffset;
}

void Draggable::RestoreSortingLayerOrder()
{
    if (auto* sprite = spriteVisual.Get()) sprite->sortingOrder = initialSortingLayerOrder;
    if (auto* group = sortingGroupVisual.Get()) group->sortingOrder = initialSortingLayerOrder;
}

void Draggable::SetDesiredPosToCurrent()
{
    // Replaces the target left over from the last drag, which DesiredPosition would otherwise keep
    // returning.
    desiredPosition = CurrentPosition();
}
