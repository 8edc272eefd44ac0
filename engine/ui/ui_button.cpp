/*
 * Fires onClick and marks the event used while the button is interactable.
 */
#include "engine/ui/ui_button.hpp"

namespace engine {

void UiButton::OnPointerClick(PointerEventData& eventData)
{
    if (!IsInteractable()) return;
    eventData.used = true;
    onClick.Invoke();
}

} // namespace engine
