#pragma once
#include <cstdint>
#include <random>

namespace engine {

/// The shared random generator of the game. Seed it for reproducible runs.
/// Results depend only on the seed, not on the standard library.
class Random
{
  public:
    static void Seed(std::uint32_t seed);
    /// An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    /// A float in [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive);
    /// A float in [0, 1].
    static float Value();

  private:
    static std::mt19937& Generator();
};

} // namespace engine
