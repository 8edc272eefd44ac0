/*
 * Decodes an Ogg Vorbis file through vorbisfile into interleaved 16-bit samples, a buffer at a
 * time. Open checks the channel counts and records them with the loop flag; each Fill then
 * continues from the decoder's current position, passing samples through scratch_ into the output.
 * Once finished_ is set nothing here clears it, so later fills are silent.
 */
#include "engine/platform/sdl/ogg_stream.hpp"

#include <SDL_endian.h>
#include <algorithm>
#include <cstring>
#include <vorbis/vorbisfile.h>

namespace engine {

struct OggStream::File
{
    // ov_clear may only run on a successfully opened file, so open is set right after ov_fopen
    // returns 0 and each early return afterwards still closes the file.
    OggVorbis_File vorbis{};
    bool open = false;
    ~File()
    {
        if (open) ov_clear(&vorbis);
    }
};

std::optional<OggInfo> OggStream::Probe(const std::string& path)
{
    File file;
    if (ov_fopen(path.c_str(), &file.vorbis) != 0) return std::nullopt;
    file.open = true;
    const vorbis_info* info = ov_info(&file.vorbis, -1);
    if (info == nullptr) return std::nullopt;
    return OggInfo{info->rate, info->channels, ov_time_total(&file.vorbis, -1)};
}

std::unique_ptr<OggStream> OggStream::Open(const std::string& path, int outputChannels, bool loop)
{
    std::unique_ptr<OggStream> stream(new OggStream());
    stream->file_ = std::make_unique<File>();
    if (ov_fopen(path.c_str(), &stream->file_->vorbis) != 0) return nullptr;
    stream->file_->open = true;
    const vorbis_info* info = ov_info(&stream->file_->vorbis, -1);
    if (info == nullptr) return nullptr;
    stream->fileChannels_ = info->channels;
    stream->outputChannels_ = outputChannels;
    if (!(info->channels == outputChannels || (info->channels == 1 && outputChannels == 2))) return nullptr;
    stream->loop_ = loop;
    return stream;
}

OggStream::~OggStream() = default;

void OggStream::Fill(std::uint8_t* out, int bytes)
{
    constexpr int kSampleBytes = 2;
    const int outFrame = outputChannels_ * kSampleBytes;
    const int frames = bytes / outFrame;
    int done = 0;
    bool restarted = false;
    while (done < frames && !finished_.load())
    {
        // Counted in the file's own samples: 4096 bytes of stereo output are 1024 frames, so a
        // mono file needs 1024 samples, not 2048.
        const int wanted = (frames - done) * fileChannels_;
        scratch_.resize(static_cast<std::size_t>(wanted));
        int section = 0;
        // One call may return far less than requested, hence the surrounding loop. The arguments
        // ask for signed 16-bit samples in the machine's byte order.
        const long got = ov_read(&file_->vorbis, reinterpret_cast<char*>(scratch_.data()), wanted * kSampleBytes,
                                 SDL_BYTEORDER == SDL_BIG_ENDIAN ? 1 : 0, kSampleBytes, 1, &section);
        if (got <= 0)
        {
            // The end, or a damaged file: start over when looping (once per fill, so a file that
            // yields nothing cannot spin), otherwise stop.
            if (got == 0 && loop_ && !restarted && ov_pcm_seek(&file_->vorbis, 0) == 0)
            {
                restarted = true;
                continue;
            }
            finished_.store(true);
            break;
        }
        restarted = false;
        const int gotFrames = static_cast<int>(got) / (kSampleBytes * fileChannels_);
        auto* to = reinterpret_cast<std::int16_t*>(out + static_cast<std::ptrdiff_t>(done) * outFrame);
        if (fileChannels_ == outputChannels_)
            std::memcpy(to, scratch_.data(), static_cast<std::size_t>(gotFrames) * outFrame);
        else
            for (int i = 0; i < gotFrames; ++i)
                to[2 * i] = to[2 * i + 1] = scratch_[static_cast<std::size_t>(i)];
        done += gotFrames;
    }
    // Silences what was not decoded, including a trailing part-frame: 4098 bytes at 4 per frame
    // leave 2 to clear.
    std::memset(out + static_cast<std::ptrdiff_t>(done) * outFrame, 0,
                static_cast<std::size_t>(bytes - done * outFrame));
}

} // namespace engine
