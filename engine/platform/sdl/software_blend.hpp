#pragma once
#include <cstdint>

namespace engine {

/// Colour and alpha a copy is multiplied by, 255 meaning unchanged.
struct BlendModulation
{
    std::uint8_t r = 255;
    std::uint8_t g = 255;
    std::uint8_t b = 255;
    std::uint8_t a = 255;
    bool IsNone() const { return r == 255 && g == 255 && b == 255 && a == 255; }
};

/// Blends a block of RGBA pixels (bytes r, g, b, a; rows `pitch` bytes apart) over another with
/// the colour and alpha modulated, computing what SDL's software blitter computes for blend mode
/// BLEND: colour and alpha times the modulation, then
/// dst = src * srcA + dst * (1 - srcA) and dstA = srcA + dstA * (1 - srcA), in 8 bits.
/// SDL takes a slow general path for modulated blits; this is the same sum without it.
void BlendModulated(const std::uint8_t* src, int srcPitch, std::uint8_t* dst, int dstPitch, int width, int height,
                    BlendModulation modulation);

/// Blends one colour over a block of RGBA pixels: the same sums as BlendModulated with an opaque
/// white source modulated by `color`, without reading a source.
void BlendColor(std::uint8_t* dst, int dstPitch, int width, int height, BlendModulation color);

} // namespace engine
