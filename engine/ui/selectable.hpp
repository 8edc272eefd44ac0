#pragma once
#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "engine/render/sprite.hpp"
#include "engine/ui/pointer_events.hpp"
#include "engine/ui/ui_graphic.hpp"

namespace engine {

/// How a control shows its state on its target graphic.
enum class SelectableTransition
{
    None,
    ColorTint,
    SpriteSwap
};

/// Tints per state, multiplied by `colorMultiplier`, for the colour-tint transition.
struct ColorBlock
{
    Color normalColor{1.0f};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color selectedColor{0.96f, 0.96f, 0.96f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1.0f;
};

/// Pictures per state for the sprite-swap transition; a state without one shows the image's own sprite.
struct SpriteState
{
    Sprite highlightedSprite;
    Sprite pressedSprite;
    Sprite selectedSprite;
    Sprite disabledSprite;
};

/// Base of the UI controls (buttons, input fields): the interactable flag, which the canvas groups
/// above can veto, pointer-driven states and their look on a target graphic.
class Selectable : public Component,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler
{
  public:
    enum class State
    {
        Normal,
        Highlighted,
        Pressed,
        Selected,
        Disabled
    };

    bool interactable = true;
    /// The graphic that shows the state; the object's own graphic unless set.
    Handle<UiGraphic> targetGraphic;
    SelectableTransition transition = SelectableTransition::ColorTint;
    ColorBlock colors;
    SpriteState spriteState;

    /// Its own flag, enabled on an active object, and every canvas group above allowing interaction.
    bool IsInteractable() const;
    State CurrentState() const;
    bool IsPointerInside() const { return pointerInside_; }
    bool IsPointerDown() const { return pointerDown_; }
    /// Shows the current state on the target graphic (also done every frame).
    void RefreshLook();

    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;
    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;

  protected:
    /// Derived classes that override these call the base versions.
    void Awake() override;
    void OnDisable() override;
    void LateUpdate() override;
    /// Whether the control shows its selected look (an input field with focus).
    virtual bool ShowsSelected() const { return false; }

  private:
    void ShowState(State state);

    bool pointerInside_ = false;
    bool pointerDown_ = false;
};

} // namespace engine
