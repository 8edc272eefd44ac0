/*
 * Draws every number from one process-wide Mersenne Twister, seeded from the random device until
 * Seed resets it.
 */
#include "engine/core/random.hpp"

namespace engine {

std::mt19937& Random::Generator()
{
    static std::mt19937 generator{std::random_device{}()};
    return generator;
}

void Random::Seed(std::uint32_t seed)
{
    Generator().seed(seed);
}

int Random::Range(int minInclusive, int maxExclusive)
{
    if (maxExclusive <= minInclusive) return minInclusive;
    // Subtracted in 64 bits, because a range from a large negative to a large positive bound
    // overflows int.
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // Rejection keeps the draw uniform: values past the last full multiple of span are drawn again.
    const std::uint32_t limit = std::uint32_t(0xFFFFFFFFu) - (std::uint32_t(0xFFFFFFFFu) % span + 1) % span;
    // For a span of 10 the limit is 4294967289, so the top six values are redrawn.
    std::uint32_t draw;
    do
        draw = static_cast<std::uint32_t>(Generator()());
    while (draw > limit);
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) + draw % span);
}

float Random::Value()
{
    // Dividing by 2^32 - 1 makes the largest draw exactly 1.
    return static_cast<float>(static_cast<std::uint32_t>(Generator()()) / 4294967295.0);
}

float Random::Range(float minInclusive, float maxInclusive)
{
    return minInclusive + (maxInclusive - minInclusive) * Value();
}

} // namespace engine
