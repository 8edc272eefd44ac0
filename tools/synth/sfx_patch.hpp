#pragma once
#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace synth {

enum class Wave
{
    Sine,
    Triangle,
    Square,
    Saw,
    Noise,
    BrownNoise,
    Partials,
};

enum class FilterType
{
    None,
    LowPass,
    BandPass,
    HighPass,
};

/// One oscillator of an effect, in the manner of the classic game sound generators:
/// a wave with a pitch slide, vibrato, an attack-hold-decay envelope and a sweeping filter.
struct SfxLayer
{
    Wave wave = Wave::Square;
    double start = 0.0;                   ///< seconds from the clip's start
    double length = 0.0;                  ///< 0: attack + hold + decay
    double freq = 440.0, freqEnd = 440.0; ///< for noise: the sample-and-hold rate, 0 for white
    bool expSlide = true;
    double duty = 0.5, dutyEnd = 0.5;
    /// ratio, amplitude and decay seconds of each partial (Wave::Partials).
    std::vector<std::array<double, 3>> partials;
    double fmRatio = 0.0, fmIndex = 0.0, fmIndexEnd = 0.0;
    double vibratoDepth = 0.0, vibratoRate = 6.0; ///< semitones, Hz
    double tremoloDepth = 0.0, tremoloRate = 8.0;
    double attack = 0.005, hold = 0.0, decay = 0.2, curve = 2.0;
    /// pitch steps: at [0] seconds move by [1] semitones (coin and chime arpeggios).
    std::vector<std::array<double, 2>> arpeggio;
    FilterType filter = FilterType::None;
    double cutoff = 2000.0, cutoffEnd = 2000.0, resonance = 0.0;
    double highpass = 0.0;
    double gainDb = 0.0;
    /// copies of the layer scattered in time, pitch and level (crowds, rattles, chimes).
    int repeatCount = 1;
    double repeatInterval = 0.0, repeatJitter = 0.0, repeatPitchJitter = 0.0, repeatPitchStep = 0.0,
           repeatGainJitterDb = 0.0, repeatGainStepDb = 0.0;
};

struct SfxPatch
{
    std::uint64_t seed = 1;
    double duration = 0.5;
    std::vector<SfxLayer> layers;
    double echoDelay = 0.0, echoFeedback = 0.0, echoMix = 0.0, echoTone = 4000.0;
    double reverbSize = 0.0, reverbDamping = 0.5, reverbMix = 0.0;
};

/// `path` names the description in error messages; throws DescriptionError.
SfxPatch ParseSfxPatch(const nlohmann::json& description, const std::string& path);

/// Every effect ends in a high-pass at this frequency.
inline constexpr double kSfxHighpassHz = 40.0;

/// Mono samples, duration seconds long, before mastering; high-passed at kSfxHighpassHz.
std::vector<float> RenderSfx(const SfxPatch& patch);

} // namespace synth
