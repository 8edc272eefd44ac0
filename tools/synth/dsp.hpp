/*
 * Shared building blocks for the synthesis code: unit conversions and two small filters, all at
 * the fixed rate kSampleRate. The filters keep their state between samples, so each signal needs
 * its own instance, fed in order; Set changes the coefficients and leaves that state alone.
 */
#pragma once
#include <algorithm>
#include <cmath>
#include <numbers>

namespace synth {

inline constexpr int kSampleRate = 44100;
inline constexpr double kPi = std::numbers::pi;

inline double DbToGain(double db)
{
    return std::pow(10.0, db / 20.0);
}
inline double GainToDb(double gain)
{
    // Zero gain has no logarithm; -200 dB stands in for silence.
    return gain > 0.0 ? 20.0 * std::log10(gain) : -200.0;
}
inline double MidiToHz(double midi)
{
    return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}
inline int Samples(double seconds)
{
    return static_cast<int>(std::lround(seconds * kSampleRate));
}

/// Topology-preserving state-variable filter (Zavalishin): stable while the cutoff moves every sample.
class Svf
{
  public:
    struct Out
    {
        double low, band, high;
    };

    /// resonance 0 is gentle (Q 0.5), 1 is close to self-oscillation.
    void Set(double cutoffHz, double resonance)
    {
        // The tangent below grows without bound towards half the sample rate, hence the cap at
        // 19845 Hz.
        const double fc = std::clamp(cutoffHz, 10.0, kSampleRate * 0.45);
        g_ = std::tan(kPi * fc / kSampleRate);
        // Runs from 0.5 to 20.1, since resonance is capped at 0.98.
        const double q = 0.5 + std::clamp(resonance, 0.0, 0.98) * 20.0;
        k_ = 1.0 / q;
    }
    Out Process(double x)
    {
        const double hp = (x - (k_ + g_) * s1_ - s2_) / (1.0 + k_ * g_ + g_ * g_);
        const double bp = g_ * hp + s1_;
        s1_ = g_ * hp + bp;
        const double lp = g_ * bp + s2_;
        s2_ = g_ * bp + lp;
        return {lp, bp, hp};
    }

  private:
    double g_ = 0.1, k_ = 2.0, s1_ = 0.0, s2_ = 0.0;
};

/// One-pole low-pass, for damping and smoothing.
class OnePole
{
  public:
    void Set(double cutoffHz)
    {
        a_ = std::exp(-2.0 * kPi * std::clamp(cutoffHz, 1.0, kSampleRate * 0.49) / kSampleRate);
    }
    // With a_ at its initial 0 the input passes unchanged; nearer 1 the output follows more
    // slowly.
    double Process(double x) { return y_ = x + a_ * (y_ - x); }

  private:
    double a_ = 0.0, y_ = 0.0;
};

} // namespace synth
