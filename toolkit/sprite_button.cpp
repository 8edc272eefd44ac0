/*
 * Turns pointer events into a button state and shows it as a tint and a sprite on a renderer.
 * Awake records the initial look, which the Ready state returns to; the pointer handlers store a
 * state and redraw through SetVisualState, where a button that is not interactable gets the
 * disabled look whatever its state. While enabled, a button keeps a raycaster registered so that
 * the event system can find it through its 2D collider.
 */
#include "toolkit/sprite_button.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/box_collider_2d.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/event_system.hpp"

namespace {

// Null when the world has no engine; enabling and disabling then skip the raycaster.
engine::EventSystem* EventsOf(engine::World& world)
{
    return world.engine() ? world.engine()->Get<engine::EventSystem>() : nullptr;
}

// The enabled sprite button nearest the viewer whose collider holds the world point under the
// pointer. Every button registers the same test, so the first registered answers for all.
engine::GameObject* SpriteButtonUnder(engine::Vec2 screen)
{
    engine::Camera* camera = engine::Camera::Main();
    if (!camera) return nullptr;
    const engine::Vec3 at = camera->ScreenToWorld(screen, 0.0f);
    // The first match is returned, so which button counts as nearest rests on the order of this
    // list.
    for (engine::Collider2D* collider : engine::Physics::OverlapPointAll({at.x, at.y}))
    {
        engine::GameObject& object = collider->gameObject();
        // Hits without an enabled button are passed over, so a plain collider in front does not
        // block a button behind it.
        if (auto* button = object.GetComponent<SpriteButton>(); button && button->IsActiveAndEnabled()) return &object;
    }
    return nullptr;
}

} // namespace

void SpriteButton::SetVisualState(ButtonState shown, bool isInteractable)
{
    engine::SpriteRenderer* target = targetGraphic.Get();
    if (!target) return;
    const auto swap = [&](const engine::Sprite& sprite) {
        // A state without a sprite of its own keeps the one on show, so a button can work with
        // tints alone.
        if (sprite.IsValid()) target->sprite = sprite;
    };
    if (!isInteractable)
    {
        target->color = disabledTint;
        swap(disabledSprite);
    }
    else if (shown == ButtonState::Active)
    {
        target->color = activeTint;
        swap(activeSprite);
    }
    else if (shown == ButtonState::Hover)
    {
        target->color = hoverTint;
        swap(hoverSprite);
    }
    else
    {
        target->color = initialColor;
        // Without a hover sprite nothing was swapped in to be undone.
        if (hoverSprite.IsValid() && initialSprite.IsValid()) target->sprite = initialSprite;
    }
}

void SpriteButton::ApplyDesignDefaults()
{
    engine::SpriteRenderer* target = gameObject().GetComponent<engine::SpriteRenderer>();
    // The object's own renderer is preferred; otherwise the children are searched in order, and
    // the target stays null if none has one.
    if (!target)
        for (engine::GameObject* child : gameObject().Children())
            if ((target = child->GetComponentInChildren<engine::SpriteRenderer>(true))) break;
    targetGraphic = target;
    // An existing collider keeps its shape and only becomes a trigger. A new box takes the
    // sprite's world size, or 1 by 1 without a valid sprite.
    if (auto* collider = gameObject().GetComponent<engine::Collider2D>())
        collider->isTrigger = true;
    else
    {
        const engine::Vec2 size = target && target->sprite.IsValid() ? target->sprite.WorldSize() : engine::Vec2{1.0f};
        gameObject().AddComponent<engine::BoxCollider2D>(size, true);
    }
    // All three looks start as the sprite already shown, so the states differ only by tint until
    // other sprites are assigned.
    if (target) hoverSprite = activeSprite = disabledSprite = target->sprite;
}

void SpriteButton::OnSettingsChanged()
{
    // Drawing Ready writes the initial colour and sprite to the renderer, so it waits until both
    // hold a real look; an all-zero colour counts as not recorded.
    const bool knowsInitialLook = initialSprite.IsValid() && initialColor != engine::Color(0.0f);
    if (knowsInitialLook) SetVisualState(ButtonState::Ready, interactable);
}

void SpriteButton::Awake()
{
    if (!targetGraphic) targetGraphic = gameObject().GetComponent<engine::SpriteRenderer>();
    if (engine::SpriteRenderer* target = targetGraphic.Get())
    {
        // Recorded before the SetVisualState call below, which may already tint the renderer or
        // swap its sprite.
        initialColor = target->color;
        initialSprite = target->sprite;
    }
    SetVisualState(state, interactable);
}

void SpriteButton::OnEnable()
{
    if (engine::EventSystem* events = EventsOf(world())) raycaster_ = events->AddRaycaster(SpriteButtonUnder);
}

void SpriteButton::OnDisable()
{
    if (engine::EventSystem* events = EventsOf(world()); events && raycaster_) events->RemoveRaycaster(raycaster_);
    // Zero means not registered, so a later disabling does not remove the same id twice.
    raycaster_ = 0;
}

void SpriteButton::OnPointerEnter(engine::PointerEventData& /*eventData*/)
{
    // The state follows the pointer even while the button is not interactable; only the drawing
    // differs.
    state = ButtonState::Hover;
    SetVisualState(state, interactable);
}

void SpriteButton::OnPointerExit(engine::PointerEventData& /*eventData*/)
{
    state = ButtonState::Ready;
    SetVisualState(state, interactable);
}

void SpriteButton::OnPointerDown(engine::PointerEventData& /*eventData*/)
{
    state = ButtonState::Active;
    SetVisualState(state, interactable);
}

void SpriteButton::OnPointerClick(engine::PointerEventData& /*eventData*/)
{
    if (!interactable) return;
    // Cleared before the redraw and the listeners, so the disabled look appears at once and a
    // listener that sets interactable again is not overruled.
    if (disableAfterClicked) interactable = false;
    // The pointer is still over the button after a click, so it returns to Hover and not to Ready.
    state = ButtonState::Hover;
    SetVisualState(state, interactable);
    // Invoked last, once state and look are settled, so nothing here overwrites what a listener
    // changes.
    onClick.Invoke();
}
