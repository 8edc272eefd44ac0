#pragma once
#include "engine/anim/animation_event_receiver.hpp"
#include "engine/core/component.hpp"

#include <cstdint>
#include <string>

namespace GameInputController {

/// A short animated explanation of the controls, played on the Animator of its object. The
/// animation's last event "HowToFinished" switches the scene's GameController on and removes the
/// explanation.
class HowTo : public engine::Component, public engine::AnimationEventReceiver
{
  public:
    enum class Scene : std::int32_t
    {
        Disabled = 0,
        Overland = 1,
        Water = 2
    };

    Scene scene = Scene::Disabled;

    /// Plays "TouchOverland", "KeyboardOverland", "TouchWater" or "KeyboardWater"; with no scene
    /// (or nothing to play it on) it finishes at once.
    void PlayScene(bool mobile);
    void HowToFinished();
    /// The animation state for a scene and input kind; empty for Disabled.
    static std::string StateName(Scene scene, bool mobile);

    void OnAnimationEvent(const std::string& name) override;
};

} // namespace GameInputController
