#pragma once
#include <string>

namespace engine {

/// Mix into a component to hear the animation events of the Animator on the same object:
///   class JingleAnimation : public Component, public AnimationEventReceiver { ... };
class AnimationEventReceiver
{
  public:
    virtual ~AnimationEventReceiver() = default;
    virtual void OnAnimationEvent(const std::string& name) = 0;
};

} // namespace engine
