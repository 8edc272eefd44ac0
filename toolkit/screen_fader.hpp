#pragma once
#include "engine/anim/animation_curve.hpp"
#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace engine {
class GameObject;
class SpriteRenderer;
class UiImage;
} // namespace engine

/// What a fade-out does when it completes, besides leaving the screen covered.
enum class CallbackPreset : std::int32_t
{
    None = 0,
    RestartScene = 1,
    LoadNextScene = 2,
    LoadScene = 3,
    QuitApp = 4,
};

/// A full-screen overlay whose alpha is animated on real time: scenes are entered with a fade-in and
/// left with a fade-out whose completion runs a callback (usually a preset that loads a scene).
class ScreenFader : public engine::Component
{
  public:
    /// The drawable that covers the screen: a world sprite, a UI image, or both.
    class Overlay
    {
      public:
        Overlay() = default;
        /// Binds the sprite and the UI image on `overlayLocation`, or else the first ones among its
        /// children (inactive ones included).
        explicit Overlay(engine::GameObject& overlayLocation);

        engine::Handle<engine::SpriteRenderer> spriteVisual;
        engine::Handle<engine::UiImage> uiImage;

        bool HasRenderer() const { return spriteVisual || uiImage; }
        /// Reading with neither bound throws std::logic_error "No overlay renderer defined".
        bool Enabled() const;
        void SetEnabled(bool enabled);
        engine::Color Color() const;
        void SetColor(engine::Color color);
    };

    static constexpr float transparent = 0.0f;
    static constexpr float opaque = 1.0f;

    Overlay overlay;
    engine::Color defaultFadeColor = engine::Colors::Black;
    /// Normalised fade time to progress; the default is 3u^2 - 2u^3.
    engine::AnimationCurve progression = engine::AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    float duration = 0.5f;

    bool TransitionInProgress() const { return transitionInProgress_; }

    /// Binds the overlay to this object, disabled and opaque black (what adding a fader in a scene does).
    void BindOverlayToSelf();

    void FadeOut();
    void FadeOut(std::function<void()> callback);
    void FadeOut(CallbackPreset callbackPreset);
    void FadeOut(CallbackPreset callbackPreset, float preDelay);
    void FadeOut(CallbackPreset callbackPreset, std::string sceneToLoad, float preDelay);
    void FadeOut(engine::Color fadeTo, std::function<void()> callback, float preDelay);

    void FadeIn();
    void FadeInFromWhite();
    void FadeIn(engine::Color fadeFrom);
    void FadeIn(float preDelay);
    void FadeIn(engine::Color fadeFrom, float initialAlpha, float targetAlpha, float preDelay);

    /// Keeps the overlay's colour and sets its alpha, clamped to [0, 1].
    void SetOverlayAlpha(float alpha);
    /// Covers the screen at once: the overlay shown, opaque, in `color`. A scene calls it when it is
    /// created, so its first frame (before its fade-in starts) never shows it unfaded.
    void Cover();
    void Cover(engine::Color color);
    /// The colour FadeInFromWhite starts from.
    static engine::Color White();
    /// Stops every fade, clears the overlay to alpha 0, disables it and ends the transition.
    void ResetFader();
    void FadeOutCallbackPreset(CallbackPreset callback, const std::string& sceneToLoad);

  protected:
    void Awake() override;

  private:
    std::optional<engine::Color> cover_;
    engine::Sequence FadeOutSequence(engine::Color fadeTo, std::function<void()> callback, float preDelay);
    engine::Sequence FadeInSequence(float initialAlpha, float targetAlpha, float preDelay);
    float Progress(float t) const;
    /// False, with the error logged, when the overlay has nothing to draw with.
    bool CheckOverlay() const;

    bool transitionInProgress_ = false;
    // Counts fades started; a completing fade-out compares it to see whether its callback began another.
    std::uint64_t fadeGeneration_ = 0;
};
