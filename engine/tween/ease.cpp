/*
 * Maps linear progress to eased progress with one polynomial per curve; a value outside the
 * enumerators falls through to linear.
 */
#include "engine/tween/ease.hpp"

namespace engine {

float ApplyEase(Ease ease, float t)
{
    constexpr float s = kBackOvershoot;
    switch (ease)
    {
    case Ease::Default:
        return ApplyEase(kDefaultEase, t);
    case Ease::Linear:
        return t;
    case Ease::InQuad:
        return t * t;
    case Ease::OutQuad:
        return -t * (t - 2.0f);
    case Ease::InOutQuad:
        t *= 2.0f;
        if (t < 1.0f) return 0.5f * t * t;
        // Second half: t = 0.75 was doubled to 1.5, becomes 0.5 here and gives 0.875.
        t -= 1.0f;
        return -0.5f * (t * (t - 2.0f) - 1.0f);
    case Ease::InCubic:
        return t * t * t;
    case Ease::OutCubic:
        t -= 1.0f;
        return t * t * t + 1.0f;
    case Ease::InOutCubic:
        t *= 2.0f;
        if (t < 1.0f) return 0.5f * t * t * t;
        t -= 2.0f;
        return 0.5f * (t * t * t + 2.0f);
    case Ease::InBack:
        return t * t * ((s + 1.0f) * t - s);
    case Ease::OutBack:
        t -= 1.0f;
        // At the start the shifted t is -1, giving -(s + 1) + s + 1 = 0.
        return t * t * ((s + 1.0f) * t + s) + 1.0f;
    }
    return t;
}

} // namespace engine
