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
};

/// `interleaved` holds frames * channels samples.
Levels MeasureLevels(const float* interleaved, std::size_t frames, int channels);

} // namespace synth
