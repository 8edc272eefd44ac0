/*
 * Tracks whether the pointer is inside or down and turns that, together with interactability and
 * selection, into one state shown on the target graphic. Pointer handlers update a flag and
 * refresh at once, while LateUpdate refreshes again for changes that come without an event.
 * ShowState writes only the graphic's state tint and override sprite, leaving its own colour and
 * sprite alone.
 */
#include "engine/ui/selectable.hpp"

#include "engine/core/game_object.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/ui_image.hpp"

namespace engine {

void Selectable::Awake()
{
    if (!targetGraphic) targetGraphic = gameObject().GetComponent<UiGraphic>();
}

bool Selectable::IsInteractable() const
{
    return interactable && IsActiveAndEnabled() && CanvasGroup::EffectOn(gameObject()).interactable;
}

Selectable::State Selectable::CurrentState() const
{
    // The order sets the priority: a disabled control never looks pressed, and a press hides
    // selection and hover.
    if (!IsInteractable()) return State::Disabled;
    // Leaving the control does not end the press; only OnPointerUp or OnDisable clears the flag.
    if (pointerDown_) return State::Pressed;
    if (ShowsSelected()) return State::Selected;
    if (pointerInside_) return State::Highlighted;
    return State::Normal;
}

void Selectable::RefreshLook()
{
    ShowState(CurrentState());
}

void Selectable::ShowState(State state)
{
    // Never set (as opposed to set and since destroyed): the graphic may have been added after us.
    if (targetGraphic.Id().index == 0) targetGraphic = gameObject().GetComponent<UiGraphic>();
    UiGraphic* target = targetGraphic.Get();
    if (!target) return;
    auto* image = dynamic_cast<UiImage*>(target);
    if (transition == SelectableTransition::ColorTint)
    {
        const Color* tint = &colors.normalColor;
        switch (state)
        {
        case State::Normal:
            break;
        case State::Highlighted:
            tint = &colors.highlightedColor;
            break;
        case State::Pressed:
            tint = &colors.pressedColor;
            break;
        case State::Selected:
            tint = &colors.selectedColor;
            break;
        case State::Disabled:
            tint = &colors.disabledColor;
            break;
        }
        target->stateTint = *tint * colors.colorMultiplier;
    }
    else
        target->stateTint = Color(1.0f);

    if (!image) return;
    const Sprite* swap = nullptr;
    if (transition == SelectableTransition::SpriteSwap)
    {
        switch (state)
        {
        case State::Normal:
            break;
        case State::Highlighted:
            swap = &spriteState.highlightedSprite;
            break;
        case State::Pressed:
            swap = &spriteState.pressedSprite;
            break;
        case State::Selected:
            swap = &spriteState.selectedSprite;
            break;
        case State::Disabled:
            swap = &spriteState.disabledSprite;
            break;
        }
    }
    // Normal, a state without a valid sprite and the other transitions all end up clearing the
    // override, which brings back the image's own picture.
    if (swap && swap->IsValid())
        image->SetOverrideSprite(*swap);
    else
        image->ClearOverrideSprite();
}

void Selectable::OnDisable()
{
    // Forgets the pointer so that enabling the control again does not start with a stale hover or
    // press. Normal is passed directly because CurrentState reports Disabled for a component that
    // is not active and enabled.
    pointerInside_ = false;
    pointerDown_ = false;
    ShowState(State::Normal);
}

void Selectable::LateUpdate()
{
    RefreshLook();
}

void Selectable::OnPointerEnter(PointerEventData&)
{
    pointerInside_ = true;
    RefreshLook();
}

void Selectable::OnPointerExit(PointerEventData&)
{
    pointerInside_ = false;
    RefreshLook();
}

void Selectable::OnPointerDown(PointerEventData&)
{
    pointerDown_ = true;
    RefreshLook();
}

void Selectable::OnPointerUp(PointerEventData&)
{
    pointerDown_ = false;
    RefreshLook();
}

} // namespace engine
