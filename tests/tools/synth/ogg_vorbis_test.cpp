/*
 * Encodes 16-bit tones to Ogg Vorbis, decodes them to floats and compares the two. The codec is
 * lossy, so the round trip checks frame count, channels and peak, not single samples. Other tests
 * cover repeatable output and the refusal of broken input.
 */
#include "tools/synth/dsp.hpp"
#include "tools/synth/ogg_vorbis.hpp"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Each channel has its own pitch, 440 Hz and then 550 Hz, in interleaved order.
std::vector<std::int16_t> Tone(int channels, double seconds)
{
    std::vector<std::int16_t> pcm;
    for (int i = 0; i < synth::Samples(seconds); ++i)
        for (int c = 0; c < channels; ++c)
            pcm.push_back(static_cast<std::int16_t>(
                12000.0 * std::sin(2.0 * synth::kPi * (440.0 + 110.0 * c) * i / synth::kSampleRate)));
    return pcm;
}

TEST(OggVorbis, RoundTripKeepsLengthChannelsAndLevel)
{
    for (int channels : {1, 2})
    {
        const auto pcm = Tone(channels, 1.3);
        const auto bytes = synth::EncodeVorbis(pcm, channels, 0.3f, 42, "tone");
        const auto decoded = synth::DecodeVorbis(bytes);
        EXPECT_EQ(decoded.channels, channels);
        EXPECT_EQ(decoded.rate, 44100);
        // The length must match to the frame, with no padding left over from the codec's blocks.
        ASSERT_EQ(decoded.Frames(), static_cast<std::size_t>(synth::Samples(1.3)));
        double peak = 0.0;
        for (float v : decoded.samples)
            peak = std::max(peak, static_cast<double>(std::abs(v)));
        EXPECT_NEAR(peak, 12000.0 / 32768.0, 0.03);
    }
}

TEST(OggVorbis, SameSamplesAndSerialGiveSameBytes)
{
    const auto pcm = Tone(1, 0.5);
    const auto a = synth::EncodeVorbis(pcm, 1, 0.3f, 7, "x");
    const auto b = synth::EncodeVorbis(pcm, 1, 0.3f, 7, "x");
    // The serial is written into every Ogg page header, so changing it alone changes the bytes.
    const auto c = synth::EncodeVorbis(pcm, 1, 0.3f, 8, "x");
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST(OggVorbis, GarbageIsRefused)
{
    const std::vector<unsigned char> junk(1000, 0x55);
    EXPECT_THROW(synth::DecodeVorbis(junk), std::runtime_error);
    auto bytes = synth::EncodeVorbis(Tone(1, 0.3), 1, 0.3f, 1, "x");
    // Forty bytes end inside the first header page, before the stream is fully described.
    bytes.resize(40);
    EXPECT_THROW(synth::DecodeVorbis(bytes), std::runtime_error);
    EXPECT_THROW(synth::DecodeVorbisFile("/nonexistent/clip.ogg"), std::runtime_error);
}

} // namespace
