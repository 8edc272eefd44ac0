/*
 * Derives colours that differ from their input in alpha alone, working on copies.
 */
#pragma once
#include "engine/core/math.hpp"

/// Colours with another alpha; red, green and blue are kept.
class ColorExtensions
{
  public:
    // Keeps white in the colour channels, so blending towards opaque white changes alpha alone.
    static constexpr engine::Color ClearWhite{1.0f, 1.0f, 1.0f, 0.0f};

    static engine::Color SetAlpha(engine::Color color, float alpha) { return {color.r, color.g, color.b, alpha}; }
    static engine::Color Transparent(engine::Color color) { return SetAlpha(color, 0.0f); }
    static engine::Color Translucent(engine::Color color) { return SetAlpha(color, 0.5f); }
    static engine::Color Opaque(engine::Color color) { return SetAlpha(color, 1.0f); }
    // Repeated calls add up, 1 to 0.5 to 0.25, whereas Translucent sets 0.5 each time.
    static engine::Color HalveAlpha(engine::Color color) { return SetAlpha(color, color.a * 0.5f); }
};
