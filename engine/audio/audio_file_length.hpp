#pragma once
#include <optional>
#include <string>

namespace engine {

/// The playing time of a PCM WAV or Ogg Vorbis file in seconds, read from its headers without
/// decoding it (so it works with no sound output). Empty when the file is missing or neither kind.
std::optional<double> ReadAudioFileLength(const std::string& path);

} // namespace engine
