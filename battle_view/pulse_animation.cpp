#include "battle_view/pulse_animation.hpp"

#include "engine/anim/animation_clip.hpp"
#include "engine/anim/animator_controller.hpp"
#include "toolkit/player_settings.hpp"

namespace PulseAnimation {

std::shared_ptr<const engine::AnimatorController> Controller(float peakScale, float period, const std::string& path)
{
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->name = "Pulse";
    clip->loop = true;
    // Begins and ends at 1 so that the loop repeats without a jump. A period of 0.8 puts the peak
    // at 0.4 s.
    clip->AddUniformLocalScale(engine::AnimationCurve{{0.0f, 1.0f, 0.0f, 0.0f},
                                                      {0.5f * period, peakScale, 0.0f, 0.0f},
                                                      {period, 1.0f, 0.0f, 0.0f}},
                               path);
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->AddBool(parameter);
    controller->AddState("Idle", nullptr);
    controller->AddState("Pulse", clip);
    controller->AddTransition("Idle", "Pulse").WhenTrue(parameter);
    controller->AddTransition("Pulse", "Idle").WhenFalse(parameter);
    return controller;
}

} // namespace PulseAnimation

void PulseAnimator::Awake()
{
    TakeController();
    settings_ = PlayerSettings::changed().Subscribe([this] {
        if (PlayerSettings::Current().reducedMotion != reduced_) TakeController();
    });
}

void PulseAnimator::TakeController()
{
    reduced_ = PlayerSettings::Current().reducedMotion;
    // A new controller starts at rest; a pulse that was running carries on under it.
    const bool pulsing = controller() != nullptr && GetBool(PulseAnimation::parameter);
    SetController(PulseAnimation::Controller(reduced_ ? 1.0f : peakScale, period, path));
    if (pulsing) SetBool(PulseAnimation::parameter, true);
}
