/*
 * Writes a sine tone as a WAV file: a 44-byte header and then one 16-bit sample per frame. The
 * sizes in the header are computed from the frame count before any sample is written.
 */
#include "tests/support/wav_tone.hpp"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <numbers>

namespace test_support {

namespace {

// WAV numbers are little-endian, so the low byte goes first whatever the host's byte order.
void Put32(std::ofstream& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.put(static_cast<char>((v >> (8 * i)) & 0xff));
}

void Put16(std::ofstream& out, std::uint16_t v)
{
    out.put(static_cast<char>(v & 0xff));
    out.put(static_cast<char>(v >> 8));
}

} // namespace

void WriteToneWav(const std::filesystem::path& path, double seconds, int rate, double amplitude, double frequency)
{
    const auto frames = static_cast<std::uint32_t>(std::lround(seconds * rate));
    const auto sampleRate = static_cast<std::uint32_t>(rate);
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    // This size leaves out the first 8 bytes of the file. Four seconds at 22050 Hz is 88200
    // frames, so 176400 data bytes and 176436 here.
    Put32(out, 36 + frames * 2);
    out.write("WAVEfmt ", 8);
    Put32(out, 16);
    Put16(out, 1); // PCM
    Put16(out, 1); // mono
    Put32(out, sampleRate);
    // Bytes per second, then bytes per frame, then bits per sample.
    Put32(out, sampleRate * 2);
    Put16(out, 2);
    Put16(out, 16);
    out.write("data", 4);
    Put32(out, frames * 2);
    // An amplitude of 1 peaks at 32767, which still fits a signed 16-bit sample.
    for (std::uint32_t i = 0; i < frames; ++i)
        Put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(
                       std::lround(amplitude * 32767.0 * std::sin(2.0 * std::numbers::pi * frequency * i / rate)))));
}

} // namespace test_support
