#pragma once
#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"
#include "engine/render/sprite.hpp"
#include "engine/ui/pointer_events.hpp"
#include "engine/ui/ui_image.hpp"

namespace GameInputController {

/// One touch-sensitive on-screen element (a UI object whose graphic takes the pointer). It notes
/// where a finger went down and where it is now, and shows its skin, the UI image on its first
/// child, where the finger went down. Positions are output pixels, origin top-left.
class TouchInput : public engine::Component,
                   public engine::IPointerDownHandler,
                   public engine::IDragHandler,
                   public engine::IPointerUpHandler
{
  public:
    /// A finger is down on the element.
    bool active = false;
    engine::Vec2 origin{0.0f};
    engine::Vec2 position{0.0f};
    engine::Handle<engine::UiImage> skin;

    /// Shows the skin unrotated.
    void Show(const engine::Sprite& sprite) { Show(sprite, 0.0f); }
    /// Shows the skin with the sprite, turned counter-clockwise by the angle, at `origin`.
    void Show(const engine::Sprite& sprite, float rotationDegrees);
    void Hide();
    /// The skin's size in canvas units and its tint.
    void SetScaleAndAlpha(engine::Vec2 size, engine::Color color);

    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;

  protected:
    void Awake() override;
    void OnDisable() override;
};

} // namespace GameInputController
