#pragma once
#include <cstddef>

namespace synth {

/// Levels of a clip in dBFS (full scale = 1.0).
struct Levels
{
    double peakDb = -200.0;
    /// RMS over the whole clip.
    double rmsDb = -200.0;
    /// Loudest 100 ms stretch (RMS); compares short effects with music fairly.
    double shortTermDb = -200.0;
    double seconds = 0.0;
    /// Mean sample value (full scale = 1.0) of the 100 ms stretch furthest from zero: an offset
    /// wastes headroom and thumps where it starts and stops.
    double dcOffset = 0.0;
    /// Energy above kHighBandHz relative to the whole clip's, in dB (0: all of it). Small phone
    /// speakers make that band shrill.
    double highBandDb = -200.0;
};

inline constexpr double kHighBandHz = 5000.0;

/// `interleaved` holds frames * channels samples.
Levels MeasureLevels(const float* interleaved, std::size_t frames, int channels);

} // namespace synth
