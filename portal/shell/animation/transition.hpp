#pragma once

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"

namespace engine {
class UiImage;
}

namespace Zelvor::Animation {

/// A full-screen overlay that darkens (FADE_IN) or clears (FADE_OUT) the screen by a fixed step per
/// frame, with a pause before and after; the end of each fade is announced on TransitionEvent.
class Transition : public engine::Component
{
  public:
    enum class Type
    {
        FADE_IN = 0,
        FADE_OUT = 1,
    };

    Type type = Type::FADE_IN;
    engine::Handle<engine::UiImage> overlay;
    engine::Color color{0.0f, 0.0f, 0.0f, 1.0f};
    bool progress = false;
    float step = 0.0f;
    float current = 0.0f;
    float target = 1.0f;
    float preDelayDuration = 0.5f;
    float postDelayDuration = 0.1f;

    /// Starts a fade, after preDelayDuration seconds when `preDelay`. A new fade replaces a running one.
    void Fade(Type fadeType, bool preDelay);

  protected:
    void Awake() override;
    void Update() override;

  private:
    void AfterPreDelay();
    void AfterPostDelay();
    void UpdateProgress();
    void UpdateOverlay();
    void CancelDelays();

    engine::SequenceId preDelay_ = 0;
    engine::SequenceId postDelay_ = 0;
};

} // namespace Zelvor::Animation
