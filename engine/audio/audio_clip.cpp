#include "engine/audio/audio_clip.hpp"

#include "engine/audio/audio_clip_data.hpp"
#include "engine/audio/audio_file_length.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/content_path.hpp"
#include "engine/log/format.hpp"
#include "engine/log/log.hpp"

#include <filesystem>
#include <unordered_map>

namespace engine {

namespace {
// Weak, so a clip nobody holds any more is freed; a later load reads the file again.
std::unordered_map<std::string, std::weak_ptr<AudioClip::Data>>& Cache()
{
    static std::unordered_map<std::string, std::weak_ptr<AudioClip::Data>> cache;
    return cache;
}

void DropExpired()
{
    std::erase_if(Cache(), [](const auto& entry) { return entry.second.expired(); });
}
} // namespace

const std::string& AudioClip::path() const
{
    static const std::string none;
    return data_ ? data_->path : none;
}

float AudioClip::length() const
{
    return data_ ? data_->length : 0.0f;
}

AudioClip AudioClip::Load(const std::string& path)
{
    AudioSystem* system = AudioSystem::Current();
    const std::string file = ContentPath(path);
    if (auto found = Cache().find(file); found != Cache().end())
        if (auto data = found->second.lock()) return AudioClip(std::move(data));

    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
    {
        Log::Warning(Format("Cannot load sound {0}: no such file", file));
        return {};
    }
    auto data = std::make_shared<Data>();
    data->path = file;
    const std::optional<double> length = ReadAudioFileLength(file);
    if (length) data->length = static_cast<float>(*length);
    // Decoded when first played: loading a game's sounds reads only their headers. A file whose
    // length the headers do not give is decoded now, which tells whether it is a sound at all.
    if (!length && system != nullptr && system->IsMixing())
    {
        std::string error;
        if (!system->Prepare(*data, &error))
        {
            Log::Warning(Format("Cannot load sound {0}: {1}", file, error));
            return {};
        }
    }
    else if (!length)
    {
        Log::Warning(Format("Cannot load sound {0}: not a WAV or Ogg Vorbis file", file));
        return {};
    }
    DropExpired();
    Cache()[file] = data;
    return AudioClip(std::move(data));
}

} // namespace engine
