/*
 * Drives an overlay image's alpha from pointer events. Awake creates the overlay from the button's
 * highlighted sprite, and Start then clears that sprite on the button, so the two steps must keep
 * this order. The pointer handlers update their flags and pass the wanted state to UpdateState,
 * which either sets the alpha at once or starts a CrossFade sequence. The id in fadeRoutine lets a
 * new state stop the fade still under way.
 */
#include "toolkit/ui_button_highlight_fade.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/rect_transform.hpp"
#include "toolkit/smooth_step.hpp"

void UIButtonHighlightFade::Awake()
{
    if (!targetButton) targetButton = gameObject().GetComponent<engine::UiButton>();
    const engine::UiButton* button = targetButton.Get();
    // Without a button the overlay is still created, with no sprite.
    highlightedImage = &CreateHighlightedChildImage(button ? button->spriteState.highlightedSprite : engine::Sprite{});
}

engine::UiImage& UIButtonHighlightFade::CreateHighlightedChildImage(const engine::Sprite& sprite)
{
    engine::GameObject& overlay = world().CreateObject("Highlighted Overlay", &gameObject());
    overlay.transform().localPosition = {0.0f, 0.0f, 0.0f};
    overlay.transform().localScale = {1.0f, 1.0f, 1.0f};
    engine::RectTransform::Of(overlay).Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 0.0f});
    auto& image = overlay.AddComponent<engine::UiImage>(sprite);
    image.SetNativeSize();
    // Zero alpha matches the initial Normal state, so the first highlight fades in from nothing.
    image.color = {1.0f, 1.0f, 1.0f, 0.0f};
    // The overlay covers the button, so it must not catch the pointer itself.
    image.raycastTarget = false;
    return image;
}

void UIButtonHighlightFade::Start()
{
    // The overlay shows the highlight from now on; the button's own swap keeps its other sprites.
    if (engine::UiButton* button = targetButton.Get()) button->spriteState.highlightedSprite = {};
}

void UIButtonHighlightFade::OnEnable()
{
    onEnabledTime = Now();
}

void UIButtonHighlightFade::OnDisable()
{
    // Both flags are dropped here so that a hover or press does not carry over to the next enable.
    pointerOver_ = false;
    pointerDown_ = false;
    UpdateState(State::Normal, true);
}

void UIButtonHighlightFade::OnPointerEnter(engine::PointerEventData& /*eventData*/)
{
    if (!Interactable()) return;
    pointerOver_ = true;
    // With the component enabled at 10.0 s, entering at 10.05 s shows the highlight at once and
    // entering at 10.2 s fades it in.
    UpdateState(State::Highlighted, Now() < onEnabledTime + immediateHighlightAfterOnEnabledTime);
}

void UIButtonHighlightFade::OnPointerExit(engine::PointerEventData& /*eventData*/)
{
    if (!Interactable()) return;
    pointerOver_ = false;
    UpdateState(State::Normal, false);
}

void UIButtonHighlightFade::OnPointerDown(engine::PointerEventData& /*eventData*/)
{
    if (!Interactable()) return;
    pointerDown_ = true;
    UpdateState(State::Pressed, false);
}

void UIButtonHighlightFade::OnPointerUp(engine::PointerEventData& /*eventData*/)
{
    if (!Interactable()) return;
    pointerDown_ = false;
    // A release over the button returns to the highlight, and one after the pointer has left
    // returns to Normal.
    UpdateState(pointerOver_ ? State::Highlighted : State::Normal, false);
}

void UIButtonHighlightFade::UpdateState(State next, bool immediate)
{
    // A repeated request leaves a running fade alone instead of restarting it.
    if (next == state) return;
    // Two fades must not run together, as both would write the overlay's alpha.
    if (fadeRoutine) StopSequence(fadeRoutine);
    fadeRoutine = 0;
    state = next;
    engine::UiImage* overlay = highlightedImage.Get();
    if (!overlay) return;
    if (next == State::Pressed)
    {
        overlay->SetEnabled(false); // the button's own pressed sprite shows
        return;
    }
    overlay->SetEnabled(true);
    // Fading starts from the overlay's current alpha, so reversing halfway makes no jump.
    const float target = next == State::Highlighted ? 1.0f : 0.0f;
    if (immediate)
        SetOverlayAlpha(target);
    else
        fadeRoutine = StartSequence(CrossFade(overlay->color.a, target));
}

// Runs as a sequence, one step per frame. With a duration of 0.15 and frames of 0.1 s it draws at
// t = 0 and 0.1, then leaves the loop at 0.2.
engine::Sequence UIButtonHighlightFade::CrossFade(float from, float to)
{
    float t = 0.0f;
    while (t <= fadeDuration)
    {
        SetOverlayAlpha(from + (to - from) * SmoothStep01(t, fadeDuration));
        co_await engine::NextFrame{};
        t += world().engine() ? world().engine()->time().deltaTime : 0.0f;
    }
    // The last step in the loop can fall short of the end, so the exact target is set here.
    SetOverlayAlpha(to);
    // Marks the fade as finished, so UpdateState does not try to stop it later.
    fadeRoutine = 0;
}

bool UIButtonHighlightFade::Interactable() const
{
    const engine::UiButton* button = targetButton.Get();
    return button && button->IsInteractable();
}

float UIButtonHighlightFade::Now() const
{
    return world().engine() ? static_cast<float>(world().engine()->time().time) : 0.0f;
}

void UIButtonHighlightFade::SetOverlayAlpha(float alpha)
{
    if (engine::UiImage* overlay = highlightedImage.Get()) overlay->color = {1.0f, 1.0f, 1.0f, alpha};
}
