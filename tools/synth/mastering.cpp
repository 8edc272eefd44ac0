/*
 * Turns a float clip into 16-bit samples at a chosen loudness. One gain is worked out for the
 * whole clip from its measured levels; then each sample passes through gain, fade, soft limiter
 * and rounding, in that order. channels must be at least 1, since the sample count is divided by
 * it.
 */
#include "tools/synth/mastering.hpp"

#include "tools/synth/dsp.hpp"
#include "tools/synth/level_meter.hpp"

namespace synth {

std::vector<std::int16_t> Master(const std::vector<float>& interleaved, int channels, bool loop,
                                 const LevelTarget& target, double extraGainDb)
{
    const std::size_t frames = interleaved.size() / static_cast<std::size_t>(channels);
    const Levels before = MeasureLevels(interleaved.data(), frames, channels);
    const double measured = target.measure == LevelTarget::Measure::ShortTerm ? before.shortTermDb : before.rmsDb;
    // A silent clip measures -200 dB; aiming it at -14 would ask for 186 dB of gain, so it stays
    // at 0 dB instead.
    double gainDb = measured > -150.0 ? target.db - measured : 0.0;
    // The limiter may shave at most 6 dB off a transient; beyond that the whole clip comes down.
    gainDb = std::min(gainDb, target.ceilingDb + 6.0 - before.peakDb);
    // Added after the cap, so the trim applies in full.
    gainDb += extraGainDb;
    const double gain = DbToGain(gainDb);
    const double ceiling = DbToGain(target.ceilingDb);
    const double knee = ceiling * DbToGain(-4.0);

    // A loop must join its end to its start, so it gets no fades. One-shots get 1 ms in and 20 ms
    // out, each at most a quarter of the clip so that the two cannot overlap.
    const std::size_t fadeIn = loop ? 0 : std::min<std::size_t>(frames / 4, kSampleRate / 1000);
    const std::size_t fadeOut = loop ? 0 : std::min<std::size_t>(frames / 4, kSampleRate / 50);
    std::vector<std::int16_t> out(interleaved.size());
    for (std::size_t f = 0; f < frames; ++f)
    {
        double fade = 1.0;
        if (f < fadeIn) fade = static_cast<double>(f) / static_cast<double>(fadeIn);
        if (frames - f <= fadeOut)
            fade = std::min(fade, static_cast<double>(frames - f - 1) / static_cast<double>(fadeOut));
        for (int c = 0; c < channels; ++c)
        {
            const std::size_t i = f * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c);
            double v = interleaved[i] * gain * fade;
            const double mag = std::abs(v);
            // tanh has slope 1 at zero, so the curve leaves the knee without a corner and levels
            // off at the ceiling. With a ceiling of -1 dBFS (0.891) the knee is 0.562, and a
            // magnitude of 1.0 comes out at about 0.85.
            if (mag > knee) v = std::copysign(knee + (ceiling - knee) * std::tanh((mag - knee) / (ceiling - knee)), v);
            out[i] = static_cast<std::int16_t>(std::clamp(std::lround(v * 32767.0), -32767L, 32767L));
        }
    }
    return out;
}

} // namespace synth
