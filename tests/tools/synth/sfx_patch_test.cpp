/*
 * Checks the sound effect parser and renderer. Patch wraps one layer in a complete document,
 * ParseSfxPatch turns it into a patch or throws a DescriptionError naming the field's path, and
 * RenderSfx returns mono samples. The render tests then measure energy, zero crossings or the mean
 * over chosen stretches of time.
 */
#include "tools/synth/dsp.hpp"
#include "tools/synth/json_fields.hpp"
#include "tools/synth/sfx_patch.hpp"

#include <gtest/gtest.h>

namespace {

nlohmann::json Patch(const nlohmann::json& layer, double duration = 0.3)
{
    return {
        {"kind", "sfx"}, {"seed", 5}, {"duration", duration}, {"level", {{"loudness_db", -14}}}, {"layers", {layer}}};
}

// Returns an empty string when the patch is accepted, in which no message can be found, so a
// wrongly accepted patch fails the test.
std::string ErrorOf(const nlohmann::json& j)
{
    try
    {
        synth::ParseSfxPatch(j, "clip.json: ");
    }
    catch (const synth::DescriptionError& e)
    {
        return e.what();
    }
    return "";
}

TEST(SfxPatch, RejectsBadFieldsNamingThePath)
{
    struct Case
    {
        nlohmann::json layer;
        const char* message;
    };
    // A partial needs a decay besides ratio and amplitude, so the pair [1, 1] is refused. A layer
    // whose attack and decay are both zero has no length left to play.
    const Case cases[] = {
        {{{"wave", "sine"}, {"frequency", 440}}, "clip.json: layers[0].frequency: unknown field"},
        {{{"wave", "cello"}}, "clip.json: layers[0].wave: unknown value \"cello\" (known: sine"},
        {{{"wave", "sine"}, {"freq", "high"}}, "clip.json: layers[0].freq: expected a number"},
        {{{"wave", "sine"}, {"duty", 2}}, "clip.json: layers[0].duty: must lie in [0.01, 0.99], is 2"},
        {{{"wave", "partials"}}, "clip.json: layers[0].partials: missing"},
        {{{"wave", "partials"}, {"partials", {{1, 1}}}}, "layers[0].partials[0]: expected [ratio, amplitude, decay"},
        {{{"wave", "sine"}, {"attack", 0}, {"decay", 0}}, "layer has no length"},
        {{{"filter", "comb"}}, "layers[0].filter: unknown value \"comb\""},
    };
    for (const auto& c : cases)
        EXPECT_NE(ErrorOf(Patch(c.layer)).find(c.message), std::string::npos)
            << c.layer.dump() << " gave: " << ErrorOf(Patch(c.layer));
    auto noLayers = Patch({{"wave", "sine"}});
    // Patch puts in one layer, so the empty list has to be set afterwards.
    noLayers["layers"] = nlohmann::json::array();
    EXPECT_NE(ErrorOf(noLayers).find("clip.json: layers: expected a non-empty list"), std::string::npos);
    auto extra = Patch({{"wave", "sine"}});
    extra["reverb"] = {{"size", 0.5}, {"wet", 1}};
    EXPECT_NE(ErrorOf(extra).find("clip.json: reverb.wet: unknown field"), std::string::npos);
}

TEST(SfxPatch, RendersTheGivenDurationAndLayerTiming)
{
    // The layer starts at 0.1 s and lasts 0.001 + 0.05 + 0.02 = 0.071 s, so it is over at 0.171 s,
    // just before the last check begins.
    const auto patch = synth::ParseSfxPatch(
        Patch({{"wave", "square"}, {"freq", 300}, {"start", 0.1}, {"attack", 0.001}, {"hold", 0.05}, {"decay", 0.02}},
              0.4),
        "t");
    const auto s = synth::RenderSfx(patch);
    ASSERT_EQ(s.size(), static_cast<std::size_t>(synth::Samples(0.4)));
    // Sum of squared samples between two times in seconds.
    auto energy = [&](double from, double to) {
        double e = 0.0;
        for (int i = synth::Samples(from); i < synth::Samples(to); ++i)
            e += s[static_cast<std::size_t>(i)] * s[static_cast<std::size_t>(i)];
        return e;
    };
    // Exact zero is expected, since nothing has entered the closing filter before the layer
    // starts.
    EXPECT_EQ(energy(0.0, 0.099), 0.0);
    EXPECT_GT(energy(0.1, 0.15), 100.0);
    // After the layer only the closing high-pass's fading tail remains.
    EXPECT_LT(energy(0.175, 0.4), 1e-4);
}

TEST(SfxPatch, PitchSlideEndsWhereAsked)
{
    // A sine sliding 200 -> 800 Hz: count zero crossings at the start and at the end.
    const auto patch = synth::ParseSfxPatch(
        Patch({{"wave", "sine"}, {"freq", 200}, {"freq_end", 800}, {"length", 1.0}, {"attack", 0.001}, {"hold", 1.0}},
              1.0),
        "t");
    const auto s = synth::RenderSfx(patch);
    // A cycle has two sign changes, so half their number over the window's seconds is the mean
    // frequency.
    auto crossings = [&](double from, double to) {
        int n = 0;
        for (int i = synth::Samples(from) + 1; i < synth::Samples(to); ++i)
            n += (s[static_cast<std::size_t>(i - 1)] < 0.0f) != (s[static_cast<std::size_t>(i)] < 0.0f);
        return n / 2.0 / (to - from);
    };
    // The slide is even in pitch: over 1 second the frequency is 200 * 4^t. The middle of the
    // first window, t = 0.025, gives about 207 Hz, and that of the last about 773 Hz. One crossing
    // more or less shifts the estimate by 10 Hz in a 0.05 s window, hence the wide tolerances.
    EXPECT_NEAR(crossings(0.0, 0.05), 200.0 * std::pow(4.0, 0.025), 25.0);
    EXPECT_NEAR(crossings(0.95, 1.0), 800.0 * std::pow(4.0, -0.025), 40.0);
}

TEST(SfxPatch, PulseWavesOffHalfDutyLeaveNoOffset)
{
    // A 20 % pulse averages -0.6 of its height until the closing high-pass takes that out.
    const auto s = synth::RenderSfx(synth::ParseSfxPatch(
        Patch({{"wave", "square"}, {"freq", 220}, {"duty", 0.2}, {"attack", 0.001}, {"hold", 0.5}, {"decay", 0.1}},
              0.6),
        "t"));
    double sum = 0.0, peak = 0.0;
    // The window skips the first 0.1 s, while the high-pass settles, and stops before the decay.
    // Its 0.4 s hold 88 whole cycles of 220 Hz, so the wave itself adds nothing to the mean.
    for (int i = synth::Samples(0.1); i < synth::Samples(0.5); ++i)
    {
        sum += s[static_cast<std::size_t>(i)];
        peak = std::max(peak, static_cast<double>(std::abs(s[static_cast<std::size_t>(i)])));
    }
    // Without this, a silent render would pass as free of offset.
    EXPECT_GT(peak, 0.5);
    EXPECT_LT(std::abs(sum / (synth::Samples(0.5) - synth::Samples(0.1))), 0.002);
}

TEST(SfxPatch, NoiseFollowsTheSeed)
{
    // The document gives seed 5. The same seed must repeat the noise sample for sample, and seed 6
    // must change it.
    auto j = Patch({{"wave", "noise"}, {"decay", 0.1}});
    const auto a = synth::RenderSfx(synth::ParseSfxPatch(j, "t"));
    const auto b = synth::RenderSfx(synth::ParseSfxPatch(j, "t"));
    j["seed"] = 6;
    const auto c = synth::RenderSfx(synth::ParseSfxPatch(j, "t"));
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

} // namespace
