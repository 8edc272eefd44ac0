/*
 * Two feedback effects that work one sample at a time and keep state between calls, so samples
 * must be fed in order. The room sums parallel combs for each side, sends the sum through
 * all-passes in series and then sets the stereo width. The echo is one delay line with a low-pass
 * in its loop.
 */
#include "tools/synth/reverb.hpp"

#include "tools/synth/dsp.hpp"

namespace synth {

namespace {
// Mutually prime lengths at 44.1 kHz (the classic Freeverb set) keep the tail free of flutter.
constexpr std::array<int, 8> kCombLengths{1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr std::array<int, 4> kPassLengths{556, 441, 341, 225};
// The right-hand lines are this many samples longer, so the sides differ although both get the
// same mono input.
constexpr int kStereoSpread = 23;
} // namespace

// Feedback runs from 0.70 to 0.98, below 1 so that the tail dies away; size 0.5 gives 0.84.
Reverb::Reverb(double size, double damping, double width)
    : feedback_(0.70 + 0.28 * std::clamp(size, 0.0, 1.0)), damp_(0.05 + 0.6 * std::clamp(damping, 0.0, 1.0)),
      width_(std::clamp(width, 0.0, 1.0))
{
    for (std::size_t i = 0; i < kCombLengths.size(); ++i)
    {
        combsL_[i].line.assign(static_cast<std::size_t>(kCombLengths[i]), 0.0);
        combsR_[i].line.assign(static_cast<std::size_t>(kCombLengths[i] + kStereoSpread), 0.0);
    }
    for (std::size_t i = 0; i < kPassLengths.size(); ++i)
    {
        passL_[i].line.assign(static_cast<std::size_t>(kPassLengths[i]), 0.0);
        passR_[i].line.assign(static_cast<std::size_t>(kPassLengths[i] + kStereoSpread), 0.0);
    }
}

double Reverb::Run(Comb& c, double in, double feedback, double damp)
{
    const double out = c.line[c.pos];
    // A one-pole low-pass inside the loop, so high frequencies lose more on each pass.
    c.store = out * (1.0 - damp) + c.store * damp;
    c.line[c.pos] = in + c.store * feedback;
    if (++c.pos == c.line.size()) c.pos = 0;
    return out;
}

double Reverb::Run(AllPass& a, double in)
{
    const double delayed = a.line[a.pos];
    const double out = delayed - in;
    a.line[a.pos] = in + delayed * 0.5;
    if (++a.pos == a.line.size()) a.pos = 0;
    return out;
}

void Reverb::Process(double in, double& outLeft, double& outRight)
{
    // The input gain keeps the summed combs near unity for a typical decay.
    const double x = in * 0.015;
    double l = 0.0, r = 0.0;
    for (std::size_t i = 0; i < combsL_.size(); ++i)
    {
        l += Run(combsL_[i], x, feedback_, damp_);
        r += Run(combsR_[i], x, feedback_, damp_);
    }
    for (std::size_t i = 0; i < passL_.size(); ++i)
    {
        l = Run(passL_[i], l);
        r = Run(passR_[i], r);
    }
    // Width 0 removes the side part and makes both outputs equal; width 1 gives back l and r
    // unchanged.
    const double mid = 0.5 * (l + r), side = 0.5 * (l - r) * width_;
    outLeft = mid + side;
    outRight = mid - side;
}

// The line has at least one sample, because Process reads line_[pos_] without a check.
Echo::Echo(double delaySeconds, double feedback, double toneHz)
    : line_(static_cast<std::size_t>(std::max(1, Samples(delaySeconds))), 0.0),
      feedback_(std::clamp(feedback, 0.0, 0.95)),
      a_(std::exp(-2.0 * kPi * std::clamp(toneHz, 100.0, 20000.0) / kSampleRate))
{
}

double Echo::Process(double in)
{
    const double delayed = line_[pos_];
    lp_ = delayed + a_ * (lp_ - delayed);
    line_[pos_] = in + lp_ * feedback_;
    if (++pos_ == line_.size()) pos_ = 0;
    return delayed;
}

} // namespace synth
