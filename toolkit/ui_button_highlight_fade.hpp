#pragma once
#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "engine/render/sprite.hpp"
#include "engine/ui/pointer_events.hpp"
#include "engine/ui/ui_button.hpp"
#include "engine/ui/ui_image.hpp"

#include <cstdint>

/// Cross-fades a UI button's highlight instead of swapping it in: the highlighted sprite moves to
/// an overlay child image ("Highlighted Overlay") that fades in and out with a smooth step. Shortly
/// after the button is enabled (a panel opening under a resting pointer) the highlight shows at once.
/// The overlay is drawn over the button's earlier children, so labels belong beside the button.
class UIButtonHighlightFade : public engine::Component,
                              public engine::IPointerEnterHandler,
                              public engine::IPointerExitHandler,
                              public engine::IPointerDownHandler,
                              public engine::IPointerUpHandler
{
  public:
    enum class State : std::int32_t
    {
        Normal = 0,
        Highlighted = 1,
        Pressed = 2
    };

    static constexpr float immediateHighlightAfterOnEnabledTime = 0.1f;

    /// The button on the same object unless set.
    engine::Handle<engine::UiButton> targetButton;
    float fadeDuration = 0.15f;
    State state = State::Normal;
    engine::Handle<engine::UiImage> highlightedImage;
    engine::SequenceId fadeRoutine = 0;
    float onEnabledTime = 0.0f;

    bool PointerOver() const { return pointerOver_; }
    bool PointerDown() const { return pointerDown_; }

    void UpdateState(State next, bool immediate);
    engine::UiImage& CreateHighlightedChildImage(const engine::Sprite& sprite);

    void OnPointerEnter(engine::PointerEventData& eventData) override;
    void OnPointerExit(engine::PointerEventData& eventData) override;
    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;

  protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    bool Interactable() const;
    float Now() const;
    void SetOverlayAlpha(float alpha);
    engine::Sequence CrossFade(float from, float to);

    bool pointerOver_ = false;
    bool pointerDown_ = false;
};
