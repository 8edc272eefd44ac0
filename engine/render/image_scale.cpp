/*
 * Shrinks a picture by area averaging in two steps: Taps works out, once per axis, which source
 * pixels feed each output pixel and with what weight, and ScaleImageDown applies the column
 * weights, then the row weights. Colours are summed multiplied by alpha and divided by the summed
 * alpha at the end.
 */
#include "engine/render/image_scale.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

namespace {

struct Tap
{
    int index;
    float weight;
};

// For each output pixel, the source pixels it covers and how much of each, summing to 1.
std::vector<std::vector<Tap>> Taps(int from, int to)
{
    std::vector<std::vector<Tap>> taps(static_cast<std::size_t>(to));
    const double ratio = static_cast<double>(from) / to;
    for (int i = 0; i < to; ++i)
    {
        // Output pixel i covers the source range from begin to end. Going from 5 to 2 the ratio is
        // 2.5, so output 0 takes pixels 0, 1 and 2 with weights 0.4, 0.4 and 0.2, and output 1
        // takes pixels 2, 3 and 4 with 0.2, 0.4 and 0.4.
        const double begin = i * ratio;
        const double end = std::min((i + 1) * ratio, static_cast<double>(from));
        for (int j = static_cast<int>(std::floor(begin)); j < from && j < end; ++j)
        {
            const double cover = std::min<double>(j + 1, end) - std::max<double>(j, begin);
            // Slivers left by floating-point rounding are dropped, as they would add a tap with
            // practically no weight.
            if (cover > 1e-9) taps[static_cast<std::size_t>(i)].push_back({j, static_cast<float>(cover / ratio)});
        }
    }
    return taps;
}

} // namespace

Image ScaleImageDown(const Image& source, int width, int height)
{
    // Besides giving the plain copy, this keeps zero sizes away from the division in Taps.
    if (source.IsEmpty() || width <= 0 || height <= 0 || width >= source.width || height >= source.height)
        return source;
    const auto columns = Taps(source.width, width);
    const auto rows = Taps(source.height, height);
    Image out;
    out.width = width;
    out.height = height;
    out.rgba.resize(static_cast<std::size_t>(width) * height * 4);
    // One output row at a time: premultiplied sums of its source rows, each scaled across first.
    std::vector<float> sum(static_cast<std::size_t>(width) * 4);
    for (int y = 0; y < height; ++y)
    {
        std::fill(sum.begin(), sum.end(), 0.0f);
        for (const Tap& row : rows[static_cast<std::size_t>(y)])
        {
            const std::uint8_t* line = source.Pixel(0, row.index);
            for (int x = 0; x < width; ++x)
            {
                float r = 0.0f;
                float g = 0.0f;
                float b = 0.0f;
                float a = 0.0f;
                for (const Tap& column : columns[static_cast<std::size_t>(x)])
                {
                    const std::uint8_t* p = line + static_cast<std::size_t>(column.index) * 4;
                    const float alpha = p[3] * column.weight;
                    r += p[0] * alpha;
                    g += p[1] * alpha;
                    b += p[2] * alpha;
                    a += alpha;
                }
                float* s = &sum[static_cast<std::size_t>(x) * 4];
                s[0] += r * row.weight;
                s[1] += g * row.weight;
                s[2] += b * row.weight;
                s[3] += a * row.weight;
            }
        }
        for (int x = 0; x < width; ++x)
        {
            const float* s = &sum[static_cast<std::size_t>(x) * 4];
            std::uint8_t* p = out.Pixel(x, y);
            // The summed alpha is also the weight the colours were summed with, so dividing by it
            // restores them. An opaque red pixel averaged equally with a fully transparent one
            // gives alpha 127.5, stored as 128, and red stays 255. With no alpha at all the colour
            // is set to 0 instead of dividing by zero.
            const float alpha = s[3];
            for (int c = 0; c < 3; ++c)
                p[c] = alpha > 0.0f ? static_cast<std::uint8_t>(std::clamp(std::lround(s[c] / alpha), 0L, 255L)) : 0;
            p[3] = static_cast<std::uint8_t>(std::clamp(std::lround(alpha), 0L, 255L));
        }
    }
    return out;
}

} // namespace engine
