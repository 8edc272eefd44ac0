#pragma once
#include <vector>

namespace synth {

/// One period of a periodic wave built from its harmonics, read with linear interpolation.
/// Built per note with only the harmonics below Nyquist, so wind and reed voices do not alias.
class Wavetable
{
  public:
    static constexpr int kSize = 4096;

    /// amplitudes[h] is the sine amplitude of harmonic h + 1; the table is scaled to a peak of 1.
    explicit Wavetable(const std::vector<double>& amplitudes);

    /// phase in periods; any real value (only the fraction counts).
    double At(double phase) const
    {
        const double p = (phase - static_cast<double>(static_cast<long long>(phase))) * kSize;
        const double pos = p < 0.0 ? p + kSize : p;
        const int i = static_cast<int>(pos);
        const double frac = pos - i;
        return table_[static_cast<std::size_t>(i)] * (1.0 - frac) + table_[static_cast<std::size_t>(i) + 1] * frac;
    }

    /// sin(2 pi phase) from a shared table, for the many oscillators that need no exact sine.
    static double Sine(double phase);

  private:
    std::vector<double> table_;
};

} // namespace synth
