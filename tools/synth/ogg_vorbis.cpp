/*
 * Converts between 16-bit PCM and Ogg Vorbis in memory. Encoding pushes frames through the
 * libvorbis analysis chain, the resulting packets into an Ogg stream and the finished pages into a
 * byte vector. Decoding runs the other way: libvorbisfile pulls bytes through callbacks over a
 * memory cursor, and the per-channel floats it returns are interleaved.
 */
#include "tools/synth/ogg_vorbis.hpp"

#include <cstring>
#include <fstream>
#include <stdexcept>
#include <vorbis/codec.h>
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

namespace synth {

namespace {

// The page points into storage owned by libogg that later stream calls may reuse, so its bytes are
// copied at once.
void Append(std::vector<unsigned char>& out, const ogg_page& page)
{
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

// pos stays between 0 and bytes->size(), which Read needs for its unsigned subtraction. The bytes
// belong to the caller and must outlive the decoder.
struct MemoryStream
{
    const std::vector<unsigned char>* bytes;
    std::size_t pos;
};

// Follows fread: a short count near the end, then 0, which the decoder takes as end of file.
std::size_t Read(void* ptr, std::size_t size, std::size_t count, void* source)
{
    auto* s = static_cast<MemoryStream*>(source);
    const std::size_t wanted = size * count;
    const std::size_t n = std::min(wanted, s->bytes->size() - s->pos);
    if (n > 0) std::memcpy(ptr, s->bytes->data() + s->pos, n);
    s->pos += n;
    return size == 0 ? 0 : n / size;
}

// Follows fseek: a whence other than SEEK_SET or SEEK_CUR counts from the end, the position just
// past the last byte is allowed, and a refused seek leaves pos alone.
int Seek(void* source, ogg_int64_t offset, int whence)
{
    auto* s = static_cast<MemoryStream*>(source);
    const ogg_int64_t base = whence == SEEK_SET   ? 0
                             : whence == SEEK_CUR ? static_cast<ogg_int64_t>(s->pos)
                                                  : static_cast<ogg_int64_t>(s->bytes->size());
    const ogg_int64_t to = base + offset;
    if (to < 0 || to > static_cast<ogg_int64_t>(s->bytes->size())) return -1;
    s->pos = static_cast<std::size_t>(to);
    return 0;
}

long Tell(void* source)
{
    return static_cast<long>(static_cast<MemoryStream*>(source)->pos);
}

} // namespace

std::vector<unsigned char> EncodeVorbis(const std::vector<std::int16_t>& interleaved, int channels, float quality,
                                        std::uint32_t serial, const std::string& title)
{
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, 44100, quality) != 0)
    {
        vorbis_info_clear(&info);
        throw std::runtime_error("vorbis encoder refused " + std::to_string(channels) + " channels at quality " +
                                 std::to_string(quality));
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "TITLE", title.c_str());
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, static_cast<int>(serial));

    std::vector<unsigned char> out;
    ogg_packet header, headerComment, headerCode;
    // The three header packets must enter the stream in this order, ahead of the audio.
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    // Audio starts on a fresh page, as the format asks.
    while (ogg_stream_flush(&stream, &page) != 0)
        Append(out, page);

    // A trailing incomplete frame is dropped: 7 samples in 2 channels make 3 frames.
    const std::size_t frames = interleaved.size() / static_cast<std::size_t>(channels);
    constexpr std::size_t kChunk = 1024;
    std::size_t done = 0;
    bool ended = false;
    while (!ended)
    {
        const std::size_t n = std::min(kChunk, frames - done);
        // Writing 0 samples marks the end of input. 2500 frames go in as 1024, 1024 and 452, then
        // this call lets the encoder release its last blocks, and the page carrying the end flag
        // stops the loop.
        if (n == 0)
            vorbis_analysis_wrote(&dsp, 0);
        else
        {
            // libvorbis wants one float array per channel, so the samples are separated here;
            // dividing by 32768 maps -32768 to -1.0.
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            for (std::size_t f = 0; f < n; ++f)
                for (int c = 0; c < channels; ++c)
                    buffer[c][f] =
                        interleaved[(done + f) * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] /
                        32768.0f;
            vorbis_analysis_wrote(&dsp, static_cast<int>(n));
            done += n;
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1)
        {
            // The packet argument is null because packets are collected from the bitrate manager
            // below, which may hand back none or several.
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0)
            {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0)
                {
                    Append(out, page);
                    if (ogg_page_eos(&page)) ended = true;
                }
            }
        }
    }
    // The info structure goes last, since the dsp state refers to it.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

DecodedAudio DecodeVorbis(const std::vector<unsigned char>& bytes)
{
    MemoryStream source{&bytes, 0};
    OggVorbis_File file;
    // There is no close callback, as the bytes are not the decoder's to free.
    const ov_callbacks callbacks{Read, Seek, nullptr, Tell};
    if (ov_open_callbacks(&source, &file, nullptr, 0, callbacks) != 0)
        throw std::runtime_error("not an Ogg Vorbis stream");
    DecodedAudio audio;
    const vorbis_info* info = ov_info(&file, -1);
    audio.channels = info->channels;
    audio.rate = info->rate;
    const ogg_int64_t total = ov_pcm_total(&file, -1);
    if (total > 0) audio.samples.reserve(static_cast<std::size_t>(total) * static_cast<std::size_t>(audio.channels));
    int section = 0;
    for (;;)
    {
        float** pcm = nullptr;
        const long n = ov_read_float(&file, &pcm, 4096, &section);
        if (n == 0) break;
        if (n < 0)
        {
            // No destructor frees the decoder's memory, so it is cleared before the throw.
            ov_clear(&file);
            throw std::runtime_error("damaged Ogg Vorbis stream");
        }
        for (long f = 0; f < n; ++f)
            for (int c = 0; c < audio.channels; ++c)
                audio.samples.push_back(pcm[c][f]);
    }
    ov_clear(&file);
    return audio;
}

std::vector<unsigned char> ReadFileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

DecodedAudio DecodeVorbisFile(const std::filesystem::path& path)
{
    // Adds the path, which DecodeVorbis does not know, to the message; exceptions of other types
    // pass through unchanged.
    try
    {
        return DecodeVorbis(ReadFileBytes(path));
    }
    catch (const std::runtime_error& e)
    {
        throw std::runtime_error(path.string() + ": " + e.what());
    }
}

} // namespace synth
