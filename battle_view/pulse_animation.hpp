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
