#pragma once
#include <cstdint>
#include <vector>

namespace synth {

/// How loud a clip is made before encoding.
struct LevelTarget
{
    enum class Measure
    {
        ShortTerm, ///< loudest 100 ms, for effects
        Rms,       ///< whole clip, for music
    };
    Measure measure = Measure::ShortTerm;
    double db = -14.0;
    /// Samples never exceed this (dBFS); a soft knee below it rounds off the odd transient.
    double ceilingDb = -1.0;
};

/// Scales to the target, limits softly below the ceiling, fades the ends of one-shot clips
/// against clicks and quantises to 16 bits. extraGainDb trims the result (used after encoding).
std::vector<std::int16_t> Master(const std::vector<float>& interleaved, int channels, bool loop,
                                 const LevelTarget& target, double extraGainDb);

} // namespace synth
