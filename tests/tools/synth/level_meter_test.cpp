/*
 * Checks level readings and mastering against values that can be worked out by hand. The meter
 * tests synthesise a signal, pass it to MeasureLevels and compare decibels; the mastering tests
 * send a signal through Master, turn the 16-bit result back into floats with FromPcm and measure
 * it with the same meter. MeasureLevels takes a count of frames, not samples, so stereo buffers
 * pass half their size.
 */
#include "tools/synth/dsp.hpp"
#include "tools/synth/level_meter.hpp"
#include "tools/synth/mastering.hpp"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Channels are interleaved and carry the same value in each frame, so the result holds
// Samples(seconds) * channels floats.
std::vector<float> Sine(double amplitude, double hz, double seconds, int channels = 1)
{
    const int n = synth::Samples(seconds);
    std::vector<float> out;
    for (int i = 0; i < n; ++i)
        for (int c = 0; c < channels; ++c)
            out.push_back(static_cast<float>(amplitude * std::sin(2.0 * synth::kPi * hz * i / synth::kSampleRate)));
    return out;
}

TEST(LevelMeter, HalfScaleSineReadsMinusSixPeakMinusNineRms)
{
    // Peak is 20 log10(0.5) = -6.02 dB; a sine's RMS is its peak over the square root of 2,
    // another 3.01 dB down. One second holds 441 whole periods, so no partial cycle skews the
    // mean.
    const auto s = Sine(0.5, 441.0, 1.0);
    const auto l = synth::MeasureLevels(s.data(), s.size(), 1);
    EXPECT_NEAR(l.peakDb, -6.02, 0.01);
    EXPECT_NEAR(l.rmsDb, -9.03, 0.01);
    EXPECT_NEAR(l.shortTermDb, -9.03, 0.01);
    EXPECT_NEAR(l.seconds, 1.0, 1e-9);
}

TEST(LevelMeter, ShortBurstInSilenceIsLoudShortTermButQuietOverall)
{
    std::vector<float> s(synth::kSampleRate * 2, 0.0f);
    const auto burst = Sine(0.5, 441.0, 0.1);
    std::copy(burst.begin(), burst.end(), s.begin() + synth::kSampleRate);
    const auto l = synth::MeasureLevels(s.data(), s.size(), 1);
    // The short-term reading has to follow the burst alone, not the silence around it.
    EXPECT_NEAR(l.shortTermDb, -9.03, 0.1);
    // The burst fills 0.1 s of 2 s, a twentieth of the energy, which lowers the overall RMS by
    // 13.01 dB to about -22.04.
    EXPECT_NEAR(l.rmsDb, -9.03 - 10.0 * std::log10(20.0), 0.1);
}

TEST(LevelMeter, StereoWithEqualChannelsReadsLikeMono)
{
    const auto mono = Sine(0.3, 300.0, 0.5, 1);
    const auto stereo = Sine(0.3, 300.0, 0.5, 2);
    const auto a = synth::MeasureLevels(mono.data(), mono.size(), 1);
    const auto b = synth::MeasureLevels(stereo.data(), stereo.size() / 2, 2);
    EXPECT_NEAR(a.rmsDb, b.rmsDb, 1e-9);
    EXPECT_NEAR(a.shortTermDb, b.shortTermDb, 1e-9);
    EXPECT_NEAR(a.peakDb, b.peakDb, 1e-9);
}

TEST(LevelMeter, ReadsTheOffsetAndTheShareAboveFiveKilohertz)
{
    // highBandLo and highBandHi bracket the accepted high-band reading. Half the power is -3.01
    // dB, hence -3.3 to -2.7 for the tone at the corner; the 300 Hz case shows that a constant
    // offset does not count as high band.
    struct Case
    {
        double hz, offset, highBandLo, highBandHi;
    };
    // A 1 kHz tone has nothing up there, a 10 kHz tone everything; the filter's corner halves 5 kHz.
    const Case cases[] = {{1000.0, 0.0, -200.0, -40.0},
                          {10000.0, 0.0, -0.2, 0.0},
                          {5000.0, 0.0, -3.3, -2.7},
                          {300.0, -0.08, -200.0, -40.0}};
    for (const auto& c : cases)
    {
        auto s = Sine(0.3, c.hz, 1.0, 2);
        for (auto& v : s)
            v += static_cast<float>(c.offset);
        const auto l = synth::MeasureLevels(s.data(), s.size() / 2, 2);
        EXPECT_NEAR(l.dcOffset, c.offset, 1e-4) << c.hz;
        EXPECT_GE(l.highBandDb, c.highBandLo) << c.hz;
        EXPECT_LE(l.highBandDb, c.highBandHi) << c.hz;
    }
}

std::vector<float> FromPcm(const std::vector<std::int16_t>& pcm)
{
    std::vector<float> f;
    // Dividing by 32768 maps the lowest 16-bit value to exactly -1.0.
    for (auto v : pcm)
        f.push_back(static_cast<float>(v / 32768.0));
    return f;
}

TEST(Mastering, ReachesTheTargetLoudness)
{
    const auto quiet = Sine(0.01, 500.0, 1.0);
    synth::LevelTarget target;
    target.db = -14.0;
    const auto out = FromPcm(synth::Master(quiet, 1, true, target, 0.0));
    EXPECT_NEAR(synth::MeasureLevels(out.data(), out.size(), 1).shortTermDb, -14.0, 0.05);

    // The last argument of Master shifts the target: -24 with -3 must measure -27.
    target.measure = synth::LevelTarget::Measure::Rms;
    target.db = -24.0;
    const auto music = FromPcm(synth::Master(quiet, 1, true, target, -3.0));
    EXPECT_NEAR(synth::MeasureLevels(music.data(), music.size(), 1).rmsDb, -27.0, 0.05);
}

TEST(Mastering, TransientsNeverPassTheCeiling)
{
    // Clicks far above the sine would need 20 dB of limiting: the clip comes down instead.
    auto s = Sine(0.05, 200.0, 1.0);
    // The sine alone has an RMS near -29 dB, so reaching -10 takes about 19 dB of gain. That would
    // put these full-scale clicks about 20 dB above the -1 dB ceiling.
    for (std::size_t i = 0; i < s.size(); i += 4410)
        s[i] = 1.0f;
    synth::LevelTarget target;
    target.db = -10.0;
    target.ceilingDb = -1.0;
    const auto out = FromPcm(synth::Master(s, 1, false, target, 0.0));
    const auto l = synth::MeasureLevels(out.data(), out.size(), 1);
    EXPECT_LE(l.peakDb, -1.0 + 0.01);
    // The lower bound catches a clip turned down further than the ceiling demands.
    EXPECT_GT(l.peakDb, -2.0);
}

TEST(Mastering, OneShotClipsStartAndEndAtRest)
{
    std::vector<float> s(synth::Samples(0.2));
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] =
            static_cast<float>(0.5 * std::cos(2.0 * synth::kPi * 1000.0 * static_cast<double>(i) / synth::kSampleRate));
    // A cosine starts at its crest, so zeros at the ends of the output must come from Master and
    // not from the input.
    ASSERT_GT(s.front(), 0.4f);
    synth::LevelTarget target;
    const auto out = synth::Master(s, 1, false, target, 0.0);
    EXPECT_EQ(out.front(), 0);
    EXPECT_EQ(out.back(), 0);
}

} // namespace
