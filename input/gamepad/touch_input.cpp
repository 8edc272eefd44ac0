/*
 * Records one finger's press and drag in public fields and draws the element's picture where the
 * press began. The pointer callbacks write active, origin and position; TouchController reads them
 * in its Update and answers with Show or Hide. Awake must have found the skin before those calls
 * have an effect, since each returns quietly without it.
 */
#include "input/gamepad/touch_input.hpp"

#include "engine/core/game_object.hpp"
#include "engine/ui/rect_transform.hpp"

namespace GameInputController {

void TouchInput::Awake()
{
    if (engine::GameObject* first = gameObject().Child(0)) skin = first->GetComponent<engine::UiImage>();
}

void TouchInput::OnDisable()
{
    // A finger lifted while the element was switched off never sends its pointer-up here.
    active = false;
}

void TouchInput::Show(const engine::Sprite& sprite, float rotationDegrees)
{
    engine::UiImage* image = skin.Get();
    if (!image) return;
    engine::GameObject& object = image->gameObject();
    object.SetActive(true);
    image->sprite = sprite;
    object.transform().localEulerAngles = {0.0f, 0.0f, rotationDegrees};
    // Anchored at this element's pivot, so the anchored position is the local point under the finger.
    engine::Vec2 local{0.0f};
    // When the point cannot be converted, the skin is already visible with its new sprite and
    // rotation but keeps its previous place.
    if (!engine::RectTransform::Of(gameObject()).ScreenPointToLocal(origin, local)) return;
    auto& rect = engine::RectTransform::Of(object);
    const engine::Vec2 pivot = engine::RectTransform::Of(gameObject()).pivot();
    // The current size is passed back in, so the one given to SetScaleAndAlpha survives the move.
    rect.Set(pivot, pivot, {0.5f, 0.5f}, local, rect.sizeDelta());
}

void TouchInput::Hide()
{
    if (engine::UiImage* image = skin.Get()) image->gameObject().SetActive(false);
}

void TouchInput::SetScaleAndAlpha(engine::Vec2 size, engine::Color color)
{
    engine::UiImage* image = skin.Get();
    if (!image) return;
    auto& rect = engine::RectTransform::Of(image->gameObject());
    rect.SetSizeDelta(size);
    image->color = color;
}

void TouchInput::OnPointerDown(engine::PointerEventData& eventData)
{
    origin = eventData.position;
    // Both points start equal, so GetAngle returns -1 until the finger moves. A position left from
    // the previous press would read as a direction at once.
    position = eventData.position;
    active = true;
}

void TouchInput::OnDrag(engine::PointerEventData& eventData)
{
    position = eventData.position;
}

void TouchInput::OnPointerUp(engine::PointerEventData& /*eventData*/)
{
    active = false;
}

} // namespace GameInputController
