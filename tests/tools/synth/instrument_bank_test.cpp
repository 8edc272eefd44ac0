/*
 * Renders single notes from the instrument bank and checks their pitch, level, decay and
 * repeatability. Pitch is measured from the samples by EstimatePitch, for a table of instruments
 * and frequencies that spans a wide range. Chance enters through the generator passed to Render,
 * so the tests seed one for each note they compare or measure.
 */
#include "tools/synth/dsp.hpp"
#include "tools/synth/instrument_bank.hpp"
#include "tools/synth/json_fields.hpp"

#include <gtest/gtest.h>
#include <ostream>

namespace {

using synth::Instrument;

// Fundamental by autocorrelation over a steady stretch, refined by a parabola through the peak.
double EstimatePitch(const std::vector<float>& s, double from, double to)
{
    const int a = synth::Samples(from), b = synth::Samples(to);
    // Searches periods from 2000 Hz down to 50 Hz. The products read up to maxLag + 1 samples past
    // `to`, so the sound must go on for a little over 0.02 s after it.
    const int minLag = synth::kSampleRate / 2000, maxLag = synth::kSampleRate / 50;
    std::vector<double> r(static_cast<std::size_t>(maxLag + 2), 0.0);
    for (int lag = minLag - 1; lag <= maxLag + 1; ++lag)
        for (int i = a; i < b; ++i)
            r[static_cast<std::size_t>(lag)] +=
                static_cast<double>(s[static_cast<std::size_t>(i)]) * s[static_cast<std::size_t>(i + lag)];
    // The first lag that comes close to the best one is the period (not a multiple of it).
    double best = 0.0;
    for (int lag = minLag; lag <= maxLag; ++lag)
        best = std::max(best, r[static_cast<std::size_t>(lag)]);
    int lag = minLag;
    // A 440 Hz tone also matches itself after two periods, which would read as 220 Hz, so the
    // first strong peak is taken. Comparing both neighbours keeps the loop from stopping on the
    // slope before the peak.
    for (; lag <= maxLag; ++lag)
        if (r[static_cast<std::size_t>(lag)] > 0.9 * best &&
            r[static_cast<std::size_t>(lag)] >= r[static_cast<std::size_t>(lag - 1)] &&
            r[static_cast<std::size_t>(lag)] >= r[static_cast<std::size_t>(lag + 1)])
            break;
    const double y0 = r[static_cast<std::size_t>(lag - 1)], y1 = r[static_cast<std::size_t>(lag)],
                 y2 = r[static_cast<std::size_t>(lag + 1)];
    // The peak rarely falls on a whole lag. At 44100 samples a second, for instance, 987.8 Hz has
    // a period of 44.6 samples, and rounding that to 45 would already be 14 cents off.
    const double shift = 0.5 * (y0 - y2) / (y0 - 2.0 * y1 + y2);
    return synth::kSampleRate / (lag + shift);
}

struct PitchCase
{
    Instrument instrument;
    const char* name;
    double hz;
};

// GoogleTest finds this by argument-dependent lookup and uses it to show the parameter, so it must
// stay in the namespace of PitchCase.
void PrintTo(const PitchCase& c, std::ostream* out)
{
    *out << c.name << " " << c.hz << " Hz";
}

class InstrumentPitch : public ::testing::TestWithParam<PitchCase>
{
};

TEST_P(InstrumentPitch, SoundsTheRequestedNoteWithinFiveCents)
{
    const auto& c = GetParam();
    synth::InstrumentBank bank;
    synth::Rng rng(7);
    const auto s = bank.Render(c.instrument, {1.0, c.hz, 1.0}, rng);
    // Starts 0.1 s in, to leave the attack out of the measurement.
    const double measured = EstimatePitch(s, 0.1, 0.35);
    // An octave has 1200 cents, so 5 cents is a factor of 1.0029, or about 1.3 Hz at 440 Hz.
    const double cents = 1200.0 * std::log2(measured / c.hz);
    EXPECT_LT(std::abs(cents), 5.0) << c.name << " at " << c.hz << " Hz sounds at " << measured << " Hz";
}

// Test names may hold only letters, digits and underscores and must be unique, hence whole hertz:
// 987.8 becomes "lute987". Two cases of one instrument must differ in that whole number.
INSTANTIATE_TEST_SUITE_P(
    Cases, InstrumentPitch,
    ::testing::Values(PitchCase{Instrument::Lute, "lute", 110.0}, PitchCase{Instrument::Lute, "lute", 440.0},
                      PitchCase{Instrument::Lute, "lute", 987.8}, PitchCase{Instrument::Harp, "harp", 293.7},
                      PitchCase{Instrument::Recorder, "recorder", 587.3}, PitchCase{Instrument::Shawm, "shawm", 293.7},
                      PitchCase{Instrument::Drone, "drone", 146.8}, PitchCase{Instrument::Organ, "organ", 220.0}),
    [](const auto& param) { return std::string(param.param.name) + std::to_string(static_cast<int>(param.param.hz)); });

TEST(InstrumentBank, EveryInstrumentIsBoundedAndSettlesToSilence)
{
    // Goes through the names, so ParseInstrument is covered too, as are the bell and drums, which
    // have no pitch case.
    for (const char* name : {"lute", "harp", "recorder", "shawm", "drone", "organ", "bell", "bigdrum", "tabor"})
    {
        synth::InstrumentBank bank;
        synth::Rng rng(3);
        const auto s = bank.Render(synth::ParseInstrument(name), {0.5, 220.0, 1.25}, rng);
        ASSERT_GT(s.size(), static_cast<std::size_t>(synth::Samples(0.3))) << name;
        float peak = 0.0f;
        for (float v : s)
        {
            ASSERT_TRUE(std::isfinite(v)) << name;
            peak = std::max(peak, std::abs(v));
        }
        EXPECT_GT(peak, 0.05f) << name;
        EXPECT_LT(peak, 2.0f) << name;
        // The last sample must be under a hundredth of the peak, or 40 dB down, as a note cut off
        // higher would click.
        EXPECT_LT(std::abs(s.back()), 0.01f * peak) << name << " is cut off while still sounding";
    }
}

TEST(InstrumentBank, SameSeedSameNoteDifferentSeedDifferentNote)
{
    synth::InstrumentBank bank;
    synth::Rng a(11), b(11), c(12);
    const auto x = bank.Render(Instrument::Lute, {0.3, 330.0, 1.0}, a);
    const auto y = bank.Render(Instrument::Lute, {0.3, 330.0, 1.0}, b);
    const auto z = bank.Render(Instrument::Lute, {0.3, 330.0, 1.0}, c);
    // All three notes come from the same bank, so equality also shows that rendering one note does
    // not change the next.
    EXPECT_EQ(x, y);
    EXPECT_NE(x, z);
}

TEST(InstrumentBank, UnknownInstrumentNamesTheKnownOnes)
{
    try
    {
        synth::ParseInstrument("crumhorn");
        FAIL();
    }
    catch (const synth::DescriptionError& e)
    {
        // Checks only the start of the list, so instruments added at its end do not break the
        // test.
        EXPECT_NE(std::string(e.what()).find("\"crumhorn\" (known: lute, harp"), std::string::npos) << e.what();
    }
}

} // namespace
