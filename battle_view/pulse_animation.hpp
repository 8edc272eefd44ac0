#pragma once
#include <memory>
#include <string>

namespace engine {
class AnimatorController;
}

/// The table's pulse: an animator controller with the bool "Pulse" that, while set, loops a gentle
/// swell of the animated object's scale; cleared, the object is at rest at its own scale.
namespace PulseAnimation {

inline constexpr const char* parameter = "Pulse";

/// `peakScale` is the largest scale factor reached, `period` the seconds of one swell.
/// `path` names the animated object below the animator's ("" for its own).
std::shared_ptr<const engine::AnimatorController> Controller(float peakScale, float period, const std::string& path);

} // namespace PulseAnimation

#include "engine/anim/animator.hpp"
#include "engine/core/event.hpp"

/// An animator that plays the table's pulse (see PulseAnimation) on its object or the object at `path`.
/// With reduced motion the swell stays at rest (a pulse of scale 1), and follows the setting when it changes.
class PulseAnimator : public engine::Animator
{
  public:
    float peakScale = 1.06f;
    float period = 0.8f;
    std::string path;

  protected:
    void Awake() override;

  private:
    void TakeController();

    bool reduced_ = false;
    engine::Subscription settings_;
};
