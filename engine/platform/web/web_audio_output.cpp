/*
 * Forwards audio calls to the page's JavaScript audio object, which does the decoding and playing.
 * Open must succeed first, because the decode and playback calls use that object without testing
 * for it. Decode turns a path into a sound carrying a page-side id and a length, Play trades that
 * id for a channel number, and the remaining calls act on a channel or count them.
 */
#include "engine/platform/web/web_audio_output.hpp"

#include "engine/audio/audio_file_length.hpp"
#include "engine/log/log.hpp"
#include "engine/platform/web/web_content.hpp"

#include <emscripten.h>

// The page's side lives in web/audio.js (Module.chaliceAudio); these calls only forward.
// clang-format off
EM_JS(int, chalice_audio_open, (), {
    return Module.chaliceAudio && Module.chaliceAudio.open() ? 1 : 0;
});
EM_JS(void, chalice_audio_close, (), { if (Module.chaliceAudio) Module.chaliceAudio.close(); });
// slice copies the bytes out of the WebAssembly heap, so the caller may free its buffer as soon as
// this returns, even if decoding goes on.
EM_JS(int, chalice_audio_decode, (const char* bytes, int size, double seconds), {
    return Module.chaliceAudio.decode(HEAPU8.slice(bytes, bytes + size), seconds);
});
EM_JS(int, chalice_audio_decode_url, (const char* path, double seconds), {
    return Module.chaliceAudio.decodeUrl(UTF8ToString(path), seconds);
});
EM_JS(int, chalice_audio_play, (int sound, int loop, float volume), {
    return Module.chaliceAudio.play(sound, !!loop, volume);
});
EM_JS(void, chalice_audio_set_volume, (int channel, float volume), { Module.chaliceAudio.setVolume(channel, volume); });
EM_JS(void, chalice_audio_halt, (int channel), { Module.chaliceAudio.halt(channel); });
EM_JS(int, chalice_audio_is_playing, (int channel), { return Module.chaliceAudio.isPlaying(channel) ? 1 : 0; });
EM_JS(int, chalice_audio_playing_count, (), { return Module.chaliceAudio.playingCount(); });
EM_JS(int, chalice_audio_channel_count, (), { return Module.chaliceAudio.channelCount(); });
// clang-format on

namespace engine {

namespace {
// Counts up with each successful Open, so two outputs opened one after the other have different
// generations; 0 remains the value of an output not yet numbered.
std::uint64_t nextGeneration = 1;
}

std::unique_ptr<WebAudioOutput> WebAudioOutput::Open()
{
    if (chalice_audio_open() == 0)
    {
        Log::Warning("This browser gives no Web Audio; the game runs without sound");
        return nullptr;
    }
    auto output = std::unique_ptr<WebAudioOutput>(new WebAudioOutput());
    output->generation_ = nextGeneration++;
    return output;
}

WebAudioOutput::~WebAudioOutput()
{
    chalice_audio_close();
}

std::shared_ptr<AudioDevice::Sound> WebAudioOutput::Decode(const std::string& path, std::string& error)
{
    // Asked before Read, because Read would fetch the missing file synchronously and hold up the
    // game. Here the page gets only the path and the length it already knows.
    if (const std::optional<double> seconds = WebContent::DeferredSoundSeconds(path))
    {
        auto sound = std::make_shared<WebSound>();
        sound->lengthSeconds = *seconds;
        sound->id = chalice_audio_decode_url(path.c_str(), *seconds);
        return sound;
    }
    std::string bytes;
    if (!WebContent::Read(path, bytes) || bytes.empty())
    {
        error = "no such file";
        return nullptr;
    }
    auto sound = std::make_shared<WebSound>();
    // A length that cannot be read becomes 0.0, and the sound is still handed to the decoder.
    sound->lengthSeconds = ReadAudioFileLength(path).value_or(0.0);
    sound->id = chalice_audio_decode(bytes.data(), static_cast<int>(bytes.size()), sound->lengthSeconds);
    return sound;
}

int WebAudioOutput::Play(const Sound& sound, bool loop, float volume)
{
    const auto* web = dynamic_cast<const WebSound*>(&sound);
    if (web == nullptr) return -1; // decoded by another output
    return chalice_audio_play(web->id, loop ? 1 : 0, volume);
}

void WebAudioOutput::SetVolume(int channel, float volume)
{
    chalice_audio_set_volume(channel, volume);
}

void WebAudioOutput::Halt(int channel)
{
    chalice_audio_halt(channel);
}

bool WebAudioOutput::IsPlaying(int channel) const
{
    return chalice_audio_is_playing(channel) != 0;
}

int WebAudioOutput::PlayingCount() const
{
    return chalice_audio_playing_count();
}

int WebAudioOutput::ChannelCount() const
{
    return chalice_audio_channel_count();
}

} // namespace engine
