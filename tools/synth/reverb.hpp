#pragma once
#include <array>
#include <vector>

namespace synth {

/// Schroeder-Moorer room (eight damped combs, four all-passes per side), mono in, stereo out.
/// The delay lengths are fixed, so the tail is the same on every run.
class Reverb
{
  public:
    /// size 0..1 sets the decay, damping 0..1 darkens the tail, width 0..1 spreads it.
    Reverb(double size, double damping, double width);

    /// Returns the wet signal only; the caller mixes it.
    void Process(double in, double& outLeft, double& outRight);

  private:
    struct Comb
    {
        std::vector<double> line;
        std::size_t pos = 0;
        double store = 0.0;
    };
    struct AllPass
    {
        std::vector<double> line;
        std::size_t pos = 0;
    };
    static double Run(Comb& c, double in, double feedback, double damp);
    static double Run(AllPass& a, double in);

    std::array<Comb, 8> combsL_, combsR_;
    std::array<AllPass, 4> passL_, passR_;
    double feedback_, damp_, width_;
};

/// Feedback delay with a darkening loop, for slap-back and hall echoes.
class Echo
{
  public:
    Echo(double delaySeconds, double feedback, double toneHz);
    double Process(double in);

  private:
    std::vector<double> line_;
    std::size_t pos_ = 0;
    double feedback_, a_, lp_ = 0.0;
};

} // namespace synth
