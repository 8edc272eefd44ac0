#pragma once
#include <algorithm>

/// 3u^2 - 2u^3 for u = t / length clamped to [0, 1] (u = 0 for a length of 0).
inline float SmoothStep01(float t, float length)
{
    const float u = length > 0.0f ? std::clamp(t / length, 0.0f, 1.0f) : 0.0f;
    return u * u * (3.0f - 2.0f * u);
}
