#pragma once
#include "engine/audio/audio_clip.hpp"
#include "engine/platform/audio_device.hpp"

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

/// What clip handles share: the file, its length and its decoding for the open sound output.
struct AudioClip::Data
{
    std::string path;
    float length = 0.0f;
    std::shared_ptr<AudioDevice::Sound> sound;
    // The output the sound was decoded for; a later output decodes the file again.
    std::uint64_t generation = 0;
};

} // namespace engine
