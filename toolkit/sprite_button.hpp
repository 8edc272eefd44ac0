#pragma once
#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/ui/pointer_events.hpp"

#include <cstdint>

/// A world-space sprite with a 2D trigger as a button: it tints and swaps the sprite for hover,
/// press and disabled looks and calls its click listeners when the pointer is released over it.
/// While enabled it lets the event system hit-test the buttons' colliders under the main camera.
class SpriteButton : public engine::Component,
                     public engine::IPointerEnterHandler,
                     public engine::IPointerExitHandler,
                     public engine::IPointerDownHandler,
                     public engine::IPointerClickHandler
{
  public:
    enum class ButtonState : std::int32_t
    {
        Ready = 0,
        Hover = 1,
        Active = 2
    };

    bool interactable = true;
    /// A click makes the button non-interactable.
    bool disableAfterClicked = false;
    engine::Handle<engine::SpriteRenderer> targetGraphic;
    engine::Color hoverTint{1.0f};
    /// No sprite keeps the current image.
    engine::Sprite hoverSprite;
    engine::Color activeTint{1.0f};
    engine::Sprite activeSprite;
    engine::Color disabledTint{0.5f, 0.5f, 0.5f, 1.0f};
    engine::Sprite disabledSprite;
    engine::Event<> onClick;
    ButtonState state = ButtonState::Ready;
    engine::Sprite initialSprite;
    engine::Color initialColor{1.0f};

    bool Interactable() const { return interactable; }
    /// Does not refresh the look; the next pointer event does.
    void SetInteractable(bool value) { interactable = value; }
    void SetVisualState(ButtonState shown, bool isInteractable);

    /// What adding the button to an object sets up: the object's own sprite (or the first among
    /// its children) as the target, a trigger (a box around the sprite unless the object has a 2D
    /// collider, which becomes a trigger), and the current image for all three looks.
    void ApplyDesignDefaults();
    /// After its settings change at run time: shows Ready once an initial look is known.
    void OnSettingsChanged();

    void OnPointerEnter(engine::PointerEventData& eventData) override;
    void OnPointerExit(engine::PointerEventData& eventData) override;
    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerClick(engine::PointerEventData& eventData) override;

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    int raycaster_ = 0;
};
