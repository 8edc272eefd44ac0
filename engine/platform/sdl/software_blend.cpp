/*
 * Blends pixels or one flat colour over a block of RGBA memory using integer sums alone. Both
 * functions walk the rows in runs of up to 256 pixels, copy each run into a local buffer, blend it
 * there and copy it back. Bytes between the end of a row's pixels and the next row are left alone,
 * and a width or height of zero or less does nothing.
 */
#include "engine/platform/sdl/software_blend.hpp"

#include <bit>
#include <cstring>

namespace engine {

namespace {
// x / 255 rounded down, exact for 0 <= x <= 255 * 255; every step fits 16 bits, which lets the
// compiler use 16-bit lanes.
inline std::uint16_t Div255(std::uint16_t x)
{
    // 254 gives 255 >> 8 = 0, 255 gives 256 >> 8 = 1, and the largest input, 65025, gives (65025 +
    // 1 + 254) >> 8 = 255.
    return static_cast<std::uint16_t>((x + 1 + (x >> 8)) >> 8);
}

inline std::uint16_t Mul(std::uint16_t a, std::uint16_t b)
{
    // Both factors must be at most 255, so the product stays within the 65025 that Div255 accepts.
    return static_cast<std::uint16_t>(a * b);
}
} // namespace

void BlendModulated(const std::uint8_t* src, int srcPitch, std::uint8_t* dst, int dstPitch, int width, int height,
                    BlendModulation modulation)
{
    // Pixels are read as 32-bit words, red in the low byte.
    static_assert(std::endian::native == std::endian::little);
    const std::uint16_t mr = modulation.r;
    const std::uint16_t mg = modulation.g;
    const std::uint16_t mb = modulation.b;
    const std::uint16_t ma = modulation.a;
    std::uint32_t from[256];
    std::uint32_t to[256];
    for (int y = 0; y < height; ++y)
    {
        // Widened before multiplying, so the offset of a far row cannot overflow an int.
        const std::uint8_t* s = src + static_cast<std::ptrdiff_t>(y) * srcPitch;
        std::uint8_t* d = dst + static_cast<std::ptrdiff_t>(y) * dstPitch;
        // In runs through aligned scratch words, so the loop below has no aliasing to fear and
        // works on several pixels at once. No branches either: premultiplying by an alpha of 255
        // and blending with an alpha of 0 change nothing, as in SDL's sums.
        for (int x0 = 0; x0 < width; x0 += 256)
        {
            // A row 600 pixels wide is done as runs of 256, 256 and 88.
            const int run = width - x0 < 256 ? width - x0 : 256;
            std::memcpy(from, s + static_cast<std::ptrdiff_t>(x0) * 4, static_cast<std::size_t>(run) * 4);
            std::memcpy(to, d + static_cast<std::ptrdiff_t>(x0) * 4, static_cast<std::size_t>(run) * 4);
            for (int x = 0; x < run; ++x)
            {
                const std::uint32_t sp = from[x];
                const std::uint32_t dp = to[x];
                const auto channel = [](std::uint32_t p, int shift) {
                    return static_cast<std::uint16_t>((p >> shift) & 255);
                };
                // Source alpha 128 under modulation 128 gives 16384 / 255 = 64, which leaves 191
                // for the destination.
                const std::uint16_t a = Div255(Mul(channel(sp, 24), ma));
                const auto keep = static_cast<std::uint16_t>(255 - a);
                // Modulate first, then premultiply, rounding down each time; another order could
                // change the low bit. With a = 64, red 200 unmodulated over 100 gives 50 + 74 =
                // 124.
                const std::uint32_t r =
                    Div255(Mul(Div255(Mul(channel(sp, 0), mr)), a)) + Div255(Mul(keep, channel(dp, 0)));
                const std::uint32_t g =
                    Div255(Mul(Div255(Mul(channel(sp, 8), mg)), a)) + Div255(Mul(keep, channel(dp, 8)));
                const std::uint32_t b =
                    Div255(Mul(Div255(Mul(channel(sp, 16), mb)), a)) + Div255(Mul(keep, channel(dp, 16)));
                const std::uint32_t alpha = a + Div255(Mul(keep, channel(dp, 24)));
                // No channel can carry into the next: the source part is at most a and the
                // destination part at most 255 - a.
                to[x] = r | (g << 8) | (b << 16) | (alpha << 24);
            }
            std::memcpy(d + static_cast<std::ptrdiff_t>(x0) * 4, to, static_cast<std::size_t>(run) * 4);
        }
    }
}

void BlendColor(std::uint8_t* dst, int dstPitch, int width, int height, BlendModulation color)
{
    const std::uint16_t a = color.a;
    const auto keep = static_cast<std::uint16_t>(255 - a);
    // White times the colour is the colour itself, so only the premultiplying remains and is done
    // once for the whole block: red 200 at alpha 128 becomes 100.
    const std::uint32_t r = Div255(Mul(color.r, a));
    const std::uint32_t g = Div255(Mul(color.g, a));
    const std::uint32_t b = Div255(Mul(color.b, a));
    std::uint32_t to[256];
    for (int y = 0; y < height; ++y)
    {
        std::uint8_t* d = dst + static_cast<std::ptrdiff_t>(y) * dstPitch;
        for (int x0 = 0; x0 < width; x0 += 256)
        {
            const int run = width - x0 < 256 ? width - x0 : 256;
            std::memcpy(to, d + static_cast<std::ptrdiff_t>(x0) * 4, static_cast<std::size_t>(run) * 4);
            for (int x = 0; x < run; ++x)
            {
                const std::uint32_t dp = to[x];
                const auto channel = [](std::uint32_t p, int shift) {
                    return static_cast<std::uint16_t>((p >> shift) & 255);
                };
                to[x] = (r + Div255(Mul(keep, channel(dp, 0)))) | ((g + Div255(Mul(keep, channel(dp, 8)))) << 8) |
                        ((b + Div255(Mul(keep, channel(dp, 16)))) << 16) |
                        ((a + Div255(Mul(keep, channel(dp, 24)))) << 24);
            }
            std::memcpy(d + static_cast<std::ptrdiff_t>(x0) * 4, to, static_cast<std::size_t>(run) * 4);
        }
    }
}

} // namespace engine
