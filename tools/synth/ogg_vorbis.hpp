#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace synth {

/// Encodes 16-bit PCM to Ogg Vorbis (VBR). The stream serial is given, not random,
/// and no date goes into the comments, so the same samples always give the same bytes.
std::vector<unsigned char> EncodeVorbis(const std::vector<std::int16_t>& interleaved, int channels, float quality,
                                        std::uint32_t serial, const std::string& title);

struct DecodedAudio
{
    int channels = 0;
    long rate = 0;
    std::vector<float> samples; ///< interleaved
    std::size_t Frames() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
};

/// Throws std::runtime_error when the bytes are not a readable Vorbis stream.
DecodedAudio DecodeVorbis(const std::vector<unsigned char>& bytes);
DecodedAudio DecodeVorbisFile(const std::filesystem::path& path);

std::vector<unsigned char> ReadFileBytes(const std::filesystem::path& path);

} // namespace synth
