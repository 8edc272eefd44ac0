#pragma once
#include <filesystem>

namespace test_support {

/// Writes a mono 16-bit PCM WAV file holding a sine tone.
void WriteToneWav(const std::filesystem::path& path, double seconds, int rate = 22050, double amplitude = 0.5,
                  double frequency = 440.0);

} // namespace test_support
