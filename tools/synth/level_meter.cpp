#include "tools/synth/level_meter.hpp"

#include "tools/synth/dsp.hpp"

#include <vector>

namespace synth {

Levels MeasureLevels(const float* interleaved, std::size_t frames, int channels)
{
    Levels levels;
    if (frames == 0 || channels <= 0) return levels;
    levels.seconds = static_cast<double>(frames) / kSampleRate;

    // Per-frame power averaged over channels, so mono and stereo clips compare.
    std::vector<double> power(frames);
    double peak = 0.0, sum = 0.0;
    for (std::size_t f = 0; f < frames; ++f)
    {
        double p = 0.0;
        for (int c = 0; c < channels; ++c)
        {
            const double s = interleaved[f * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)];
            peak = std::max(peak, std::abs(s));
            p += s * s;
        }
        power[f] = p / channels;
        sum += power[f];
    }
    levels.peakDb = GainToDb(peak);
    levels.rmsDb = GainToDb(std::sqrt(sum / static_cast<double>(frames)));

    const std::size_t window = std::min<std::size_t>(frames, static_cast<std::size_t>(kSampleRate / 10));
    const std::size_t hop = kSampleRate / 100;
    std::vector<double> cumulative(frames + 1, 0.0);
    for (std::size_t f = 0; f < frames; ++f)
        cumulative[f + 1] = cumulative[f] + power[f];
    double best = 0.0;
    for (std::size_t start = 0; start + window <= frames; start += hop)
        best = std::max(best, (cumulative[start + window] - cumulative[start]) / static_cast<double>(window));
    levels.shortTermDb = GainToDb(std::sqrt(best));
    return levels;
}

} // namespace synth
