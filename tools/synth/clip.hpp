#pragma once
#include "tools/synth/level_meter.hpp"
#include "tools/synth/mastering.hpp"

#include <filesystem>
#include <string>
#include <vector>

namespace synth {

/// A clip rendered from its description (a sound effect patch or a music score), before encoding.
struct RenderedClip
{
    std::string name;
    std::string title; ///< goes into the file's TITLE comment
    int channels = 1;
    bool loop = false;
    float quality = 0.3f;
    LevelTarget target;
    std::vector<float> samples; ///< interleaved
};

struct EncodedClip
{
    std::vector<unsigned char> bytes;
    Levels levels; ///< measured on the decoded file, as the game will hear it
    int attempts = 1;
};

/// Reads and renders one description; throws DescriptionError naming the file and field.
RenderedClip RenderClipFile(const std::filesystem::path& description);

/// Masters and encodes; if the encoded peak comes out too close to full scale, the clip is
/// turned down and encoded again. Throws std::runtime_error if that does not settle.
EncodedClip EncodeClip(const RenderedClip& clip);

/// The peak (dBFS) an encoded clip may reach.
inline constexpr double kEncodedPeakLimitDb = -0.5;

} // namespace synth
