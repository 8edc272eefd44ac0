#pragma once
#include "engine/core/event.hpp"
#include "engine/ui/selectable.hpp"

namespace engine {

/// A UI button: `onClick` fires when the pointer is released over the button it went down on,
/// while the button is interactable (its flag and every canvas group above it).
class UiButton : public Selectable, public IPointerClickHandler
{
  public:
    Event<> onClick;

    void OnPointerClick(PointerEventData& eventData) override;
};

} // namespace engine
