/*
 * Measures a clip in two passes. The first walks the frames in order, gathers peak, power and
 * mean, and runs each channel through its own high-pass filter to total the energy of the high
 * band. The second turns power and mean into running sums and slides a window of at most 100 ms
 * over them to find the loudest stretch and the largest offset.
 */
#include "tools/synth/level_meter.hpp"

#include "tools/synth/dsp.hpp"

#include <vector>

namespace synth {

namespace {

/// Fourth-order Butterworth high-pass at kHighBandHz (two biquads), per channel.
class HighBandFilter
{
  public:
    HighBandFilter()
    {
        // Pole-pair Qs of a fourth-order Butterworth.
        for (int s = 0; s < 2; ++s)
        {
            // The two Qs multiply to 0.7071, which puts the cascade 3 dB down at the corner; the
            // stages differ only through alpha.
            const double q = s == 0 ? 0.54119610 : 1.30656296;
            const double w = 2.0 * kPi * kHighBandHz / kSampleRate;
            const double alpha = std::sin(w) / (2.0 * q), cw = std::cos(w), a0 = 1.0 + alpha;
            // b0 + b1 + b2 is zero, so a constant offset dies away and does not count as high-band
            // energy.
            stages_[s] = {(1.0 + cw) / 2.0 / a0, -(1.0 + cw) / a0, (1.0 + cw) / 2.0 / a0, -2.0 * cw / a0,
                          (1.0 - alpha) / a0};
        }
    }
    double Process(double x)
    {
        for (auto& st : stages_)
        {
            // Transposed direct form II: y needs the old z1, and z1 needs the old z2, so these
            // updates must stay in this order.
            const double y = st.b0 * x + st.z1;
            st.z1 = st.b1 * x - st.a1 * y + st.z2;
            st.z2 = st.b2 * x - st.a2 * y;
            x = y;
        }
        return x;
    }

  private:
    struct Stage
    {
        double b0, b1, b2, a1, a2, z1 = 0.0, z2 = 0.0;
    };
    Stage stages_[2]{};
};

} // namespace

Levels MeasureLevels(const float* interleaved, std::size_t frames, int channels)
{
    Levels levels;
    // With nothing to measure, the -200 dB defaults stand.
    if (frames == 0 || channels <= 0) return levels;
    levels.seconds = static_cast<double>(frames) / kSampleRate;

    // Per-frame power averaged over channels, so mono and stereo clips compare.
    std::vector<double> power(frames);
    std::vector<HighBandFilter> highBand(static_cast<std::size_t>(channels));
    std::vector<double> mean(frames);
    double peak = 0.0, sum = 0.0, highSum = 0.0;
    for (std::size_t f = 0; f < frames; ++f)
    {
        double p = 0.0;
        for (int c = 0; c < channels; ++c)
        {
            const double s = interleaved[f * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)];
            peak = std::max(peak, std::abs(s));
            p += s * s;
            mean[f] += s / channels;
            const double h = highBand[static_cast<std::size_t>(c)].Process(s);
            highSum += h * h;
        }
        // A stereo frame with 0.5 in both channels gives 0.5 / 2 = 0.25, the same as 0.5 in mono.
        power[f] = p / channels;
        sum += power[f];
    }
    levels.peakDb = GainToDb(peak);
    levels.rmsDb = GainToDb(std::sqrt(sum / static_cast<double>(frames)));
    // highSum adds channels up where sum averages them.
    if (sum > 0.0) levels.highBandDb = 10.0 * std::log10(std::max(highSum / channels / sum, 1e-20));

    // A clip shorter than 100 ms becomes a single window, so the search below runs at least once.
    const std::size_t window = std::min<std::size_t>(frames, static_cast<std::size_t>(kSampleRate / 10));
    const std::size_t hop = kSampleRate / 100;
    // Entry f holds the sum of the first f frames, so one subtraction gives a window's total; the
    // leading zero serves the window at start 0.
    std::vector<double> cumulative(frames + 1, 0.0), cumulativeMean(frames + 1, 0.0);
    for (std::size_t f = 0; f < frames; ++f)
    {
        cumulative[f + 1] = cumulative[f] + power[f];
        cumulativeMean[f + 1] = cumulativeMean[f] + mean[f];
    }
    double best = 0.0;
    for (std::size_t start = 0; start + window <= frames; start += hop)
    {
        best = std::max(best, (cumulative[start + window] - cumulative[start]) / static_cast<double>(window));
        const double offset = (cumulativeMean[start + window] - cumulativeMean[start]) / static_cast<double>(window);
        // Compared by magnitude but stored with its sign.
        if (std::abs(offset) > std::abs(levels.dcOffset)) levels.dcOffset = offset;
    }
    levels.shortTermDb = GainToDb(std::sqrt(best));
    return levels;
}

} // namespace synth
