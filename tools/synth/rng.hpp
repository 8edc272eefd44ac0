#pragma once
#include <cstdint>

namespace synth {

/// SplitMix64: small, fast and fully determined by its seed, so every build renders the same noise.
class Rng
{
  public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}

    std::uint64_t Next()
    {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    /// Uniform in [0, 1).
    double Uniform() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
    /// Uniform in [-1, 1).
    double Signed() { return Uniform() * 2.0 - 1.0; }
    double Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }
    /// A generator for a sub-part (a layer, a voice) that does not shift when other parts draw more numbers.
    Rng Fork(std::uint64_t salt) const { return Rng(state_ ^ (salt * 0xD6E8FEB86659FD93ull)); }

  private:
    std::uint64_t state_;
};

} // namespace synth
