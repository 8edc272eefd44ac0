#pragma once
#include "tools/synth/ogg_vorbis.hpp"

#include <filesystem>

namespace synth {

/// Writes a PNG of a clip for review by eye: the waveform on top (grey lines at -6 dBFS,
/// red where it comes within 0.3 dB of full scale) and a log-frequency spectrogram below.
void WriteClipImage(const DecodedAudio& audio, const std::filesystem::path& png);

} // namespace synth
