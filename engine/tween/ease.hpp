#pragma once

namespace engine {

/// Robert Penner's easing curves. `Default` is OutQuad: a quick start that settles gently, the
/// usual choice for small interface motion when no curve is named.
enum class Ease
{
    Default,
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InBack,
    OutBack,
};

/// What `Ease::Default` stands for.
inline constexpr Ease kDefaultEase = Ease::OutQuad;
/// Overshoot of the Back curves (10 % at its peak).
inline constexpr float kBackOvershoot = 1.70158f;

/// The eased progress for a linear progress t in [0, 1]; 0 maps to 0 and 1 to 1 for every curve.
float ApplyEase(Ease ease, float t);

} // namespace engine
