#include "toolkit/screen_fader.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/log/log.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/ui/ui_image.hpp"
#include "toolkit/app_exit.hpp"

#include <algorithm>
#include <optional>
#include <stdexcept>

using engine::Color;

namespace {
constexpr const char* kNoRenderer = "No overlay renderer defined";
constexpr Color kOpaqueWhite{1.0f, 1.0f, 1.0f, 1.0f};
} // namespace

ScreenFader::Overlay::Overlay(engine::GameObject& overlayLocation)
    : spriteVisual(overlayLocation.GetComponentInChildren<engine::SpriteRenderer>(true)),
      uiImage(overlayLocation.GetComponentInChildren<engine::UiImage>(true))
{
}

// The sprite answers first when both drawables are bound. SetEnabled writes to both, so the answer
// holds for the image too unless one was changed directly.
bool ScreenFader::Overlay::Enabled() const
{
    if (auto* sprite = spriteVisual.Get()) return sprite->enabled();
    if (auto* image = uiImage.Get()) return image->enabled();
    throw std::logic_error(kNoRenderer);
}

void ScreenFader::Overlay::SetEnabled(bool enabled)
{
    if (auto* sprite = spriteVisual.Get()) sprite->SetEnabled(enabled);
    if (auto* image = uiImage.Get()) image->SetEnabled(enabled);
}

Color ScreenFader::Overlay::Color() const
{
    if (auto* sprite = spriteVisual.Get()) return sprite->color;
    if (auto* image = uiImage.Get()) return image->color;
    throw std::logic_error(kNoRenderer);
}

void ScreenFader::Overlay::SetColor(engine::Color color)
{
    if (auto* sprite = spriteVisual.Get()) sprite->color = color;
    if (auto* image = uiImage.Get()) image->color = color;
}

void ScreenFader::BindOverlayToSelf()
{
    overlay = Overlay(gameObject());
    overlay.SetEnabled(false);
    overlay.SetColor(engine::Colors::Black);
}

void ScreenFader::Awake()
{
    // A scene controller woken before the fader may already have covered the screen; waking must
    // not uncover it.
    const std::optional<Color> cover = cover_;
    ResetFader();
    if (cover) Cover(*cover);
}

bool ScreenFader::CheckOverlay() const
{
    if (overlay.HasRenderer()) return true;
    engine::Log::Error(kNoRenderer);
    return false;
}

void ScreenFader::SetOverlayAlpha(float alpha)
{
    if (!CheckOverlay()) return;
    Color color = overlay.Color();
    // A progression curve may overshoot its end values; an alpha of 1.2 is stored as 1.
    color.a = std::clamp(alpha, transparent, opaque);
    overlay.SetColor(color);
}

void ScreenFader::Cover()
{
    Cover(defaultFadeColor);
}

void ScreenFader::Cover(Color color)
{
    color.a = opaque;
    cover_ = color;
    // A fader that binds its overlay when it wakes covers then (Awake keeps the request).
    if (!overlay.HasRenderer()) return;
    overlay.SetColor(color);
    overlay.SetEnabled(true);
}

Color ScreenFader::White()
{
    return kOpaqueWhite;
}

void ScreenFader::ResetFader()
{
    StopAllSequences();
    transitionInProgress_ = false;
    cover_.reset();
    if (!CheckOverlay()) return;
    SetOverlayAlpha(transparent);
    overlay.SetEnabled(false);
}

void ScreenFader::FadeOut()
{
    FadeOut(defaultFadeColor, nullptr, 0.0f);
}

void ScreenFader::FadeOut(std::function<void()> callback)
{
    FadeOut(defaultFadeColor, std::move(callback), 0.0f);
}

void ScreenFader::FadeOut(CallbackPreset callbackPreset)
{
    FadeOut(callbackPreset, std::string(), 0.0f);
}

void ScreenFader::FadeOut(CallbackPreset callbackPreset, float preDelay)
{
    FadeOut(callbackPreset, std::string(), preDelay);
}

void ScreenFader::FadeOut(CallbackPreset callbackPreset, std::string sceneToLoad, float preDelay)
{
    // The scene to come gets its large pictures ready while this one fades.
    if (callbackPreset == CallbackPreset::LoadScene && overlay.HasRenderer())
        if (engine::Engine* owner = world().engine()) owner->scenes().Announce(sceneToLoad);
    FadeOut(
        defaultFadeColor,
        [this, callbackPreset, scene = std::move(sceneToLoad)] { FadeOutCallbackPreset(callbackPreset, scene); },
        preDelay);
}

void ScreenFader::FadeOut(Color fadeTo, std::function<void()> callback, float preDelay)
{
    // A fade-out stopped here never reaches its callback, so starting a new fade also drops a
    // scene load the old one had pending.
    ResetFader();
    // ResetFader has already logged the missing renderer. The callback does not run in this case.
    if (!overlay.HasRenderer()) return;
    ++fadeGeneration_;
    transitionInProgress_ = true;
    // Both sequences always wait at least one frame, so 0 means the fader's object is inactive.
    if (StartSequence(FadeOutSequence(fadeTo, std::move(callback), preDelay)) == 0) transitionInProgress_ = false;
}

void ScreenFader::FadeIn()
{
    FadeIn(defaultFadeColor, opaque, transparent, 0.0f);
}

void ScreenFader::FadeInFromWhite()
{
    FadeIn(kOpaqueWhite, opaque, transparent, 0.0f);
}

void ScreenFader::FadeIn(Color fadeFrom)
{
    FadeIn(fadeFrom, opaque, transparent, 0.0f);
}

void ScreenFader::FadeIn(float preDelay)
{
    FadeIn(defaultFadeColor, opaque, transparent, preDelay);
}

void ScreenFader::FadeIn(Color fadeFrom, float initialAlpha, float targetAlpha, float preDelay)
{
    ResetFader();
    if (!overlay.HasRenderer()) return;
    // Shown before the sequence's delay, so during a pre-delay the screen is covered by fadeFrom
    // at its own alpha; initialAlpha takes effect only once the delay is over.
    overlay.SetColor(fadeFrom);
    overlay.SetEnabled(true);
    ++fadeGeneration_;
    transitionInProgress_ = true;
    if (StartSequence(FadeInSequence(initialAlpha, targetAlpha, preDelay)) == 0) transitionInProgress_ = false;
}

float ScreenFader::Progress(float t) const
{
    // With a duration of 0.5, t = 0.125 gives u = 0.25, which the default curve maps to 0.1875 -
    // 0.03125 = 0.15625. A duration of 0 would divide by zero, so u stays 0 and the sequences set
    // the final alpha themselves.
    const float u = duration > 0.0f ? std::clamp(t / duration, 0.0f, 1.0f) : 0.0f;
    return progression.Evaluate(u);
}

engine::Sequence ScreenFader::FadeOutSequence(Color fadeTo, std::function<void()> callback, float preDelay)
{
    // ResetFader left the overlay disabled, so the scene stays visible until the delay is over.
    if (preDelay > 0.0f) co_await engine::WaitForSecondsRealtime{preDelay};
    overlay.SetColor(fadeTo);
    overlay.SetEnabled(true);
    float t = 0.0f;
    while (t <= duration)
    {
        SetOverlayAlpha(Progress(t));
        co_await engine::NextFrame{};
        t += world().time().unscaledDeltaTime;
    }
    // The loop rarely lands exactly on the end. With a duration of 0.5 and frames of 0.2 s it
    // draws t = 0, 0.2 and 0.4, the last at alpha 0.896 on the default curve, and leaves at 0.6,
    // so full cover is set here.
    SetOverlayAlpha(opaque);
    const std::uint64_t generation = fadeGeneration_;
    // Generation and handle are taken before the callback because this object may be gone
    // afterwards. The handle is also tested first, so fadeGeneration_ is read only while the fader
    // exists.
    const engine::Handle<ScreenFader> self(this);
    if (callback) callback();
    // A callback may start the next fade (whose flag must stay up) or take the fader away.
    if (self && generation == fadeGeneration_) transitionInProgress_ = false;
}

engine::Sequence ScreenFader::FadeInSequence(float initialAlpha, float targetAlpha, float preDelay)
{
    co_await engine::WaitForSecondsRealtime{preDelay};
    float t = 0.0f;
    while (t <= duration)
    {
        // Clamped so the blend stays between the two alphas: from 0.8 to 0.2, a progress of 0.5
        // gives 0.5.
        const float progress = std::clamp(Progress(t), 0.0f, 1.0f);
        SetOverlayAlpha(initialAlpha + (targetAlpha - initialAlpha) * progress);
        co_await engine::NextFrame{};
        t += world().time().unscaledDeltaTime;
    }
    SetOverlayAlpha(targetAlpha);
    // The exact comparison holds for callers that pass the constant itself. A fade to a partial
    // alpha leaves the overlay enabled, since it must still be drawn.
    if (targetAlpha == transparent) overlay.SetEnabled(false);
    transitionInProgress_ = false;
}

void ScreenFader::FadeOutCallbackPreset(CallbackPreset callback, const std::string& sceneToLoad)
{
    // May be null; the scene presets then do nothing, while QuitApp does not need it.
    engine::Engine* owner = world().engine();
    switch (callback)
    {
    case CallbackPreset::None:
        return;
    case CallbackPreset::RestartScene:
        if (owner) owner->scenes().LoadScene(owner->scenes().ActiveSceneIndex());
        return;
    case CallbackPreset::LoadNextScene:
        if (owner) owner->scenes().LoadScene(owner->scenes().ActiveSceneIndex() + 1);
        return;
    case CallbackPreset::LoadScene:
        if (sceneToLoad.empty())
        {
            engine::Log::Error("ScreenFader callback attempts to load scene but scene name unspecified.");
            return;
        }
        if (owner) owner->scenes().LoadScene(sceneToLoad);
        return;
    case CallbackPreset::QuitApp:
        AppExit::Request();
        return;
    }
}
