/*
 * Builds one period of a wave by summing harmonics, each read from one shared sine period at its
 * own stride, then normalises the sum and closes the loop for interpolation.
 */
#include "tools/synth/wavetable.hpp"

#include "tools/synth/dsp.hpp"

namespace synth {

namespace {
const std::vector<double>& SineTable()
{
    static const std::vector<double> table = [] {
        std::vector<double> t(Wavetable::kSize);
        for (int i = 0; i < Wavetable::kSize; ++i)
            t[static_cast<std::size_t>(i)] = std::sin(2.0 * kPi * i / Wavetable::kSize);
        return t;
    }();
    return table;
}
} // namespace

Wavetable::Wavetable(const std::vector<double>& amplitudes) : table_(kSize + 1, 0.0)
{
    const auto& sine = SineTable();
    for (std::size_t h = 0; h < amplitudes.size(); ++h)
    {
        if (amplitudes[h] == 0.0) continue;
        // Harmonic h+1 at index i is the sine at (h+1)*i modulo the size: exact, and no libm per entry.
        std::size_t idx = 0;
        const std::size_t step = h + 1;
        for (int i = 0; i < kSize; ++i)
        {
            table_[static_cast<std::size_t>(i)] += amplitudes[h] * sine[idx];
            // With h = 2 the step is 3, so index 4095 is followed by 4098 % 4096 = 2.
            idx = (idx + step) % kSize;
        }
    }
    double peak = 0.0;
    for (int i = 0; i < kSize; ++i)
        peak = std::max(peak, std::abs(table_[static_cast<std::size_t>(i)]));
    // Empty or all-zero amplitudes leave a silent table instead of dividing by zero.
    if (peak > 0.0)
        for (double& v : table_)
            v /= peak;
    // At() blends entry 4095 with entry 4096, which must equal the scaled first entry for a
    // seamless wrap.
    table_[kSize] = table_[0];
}

double Wavetable::Sine(double phase)
{
    static const Wavetable sine(std::vector<double>{1.0});
    return sine.At(phase);
}

} // namespace synth
