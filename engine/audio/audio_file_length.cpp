/*
 * Works out a sound's playing time from a few header fields, without decoding any audio.
 * ReadAudioFileLength picks a parser by the first four bytes, not by the file extension. The WAV
 * parser walks the chunks forward from the start, while the Ogg parser takes the rate from the
 * head of the file and the sample count from its tail. Both read little-endian numbers through the
 * U helpers, and missing or short data ends in an empty optional.
 */
#include "engine/audio/audio_file_length.hpp"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

namespace engine {

namespace {
std::uint32_t U32(const unsigned char* p)
{
    // The top byte is widened to unsigned before the shift, since shifting it as an int could
    // reach the sign bit. Bytes 44 AC 00 00 (hex) give 0xAC44, which is 44100.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint16_t U16(const unsigned char* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint64_t U64(const unsigned char* p)
{
    return U32(p) | (static_cast<std::uint64_t>(U32(p + 4)) << 32);
}

// Needs the format chunk before the data chunk, because the data size means nothing without the
// rate and block size.
std::optional<double> WavLength(std::ifstream& file)
{
    unsigned char header[12];
    if (!file.read(reinterpret_cast<char*>(header), 12) || std::memcmp(header + 8, "WAVE", 4) != 0) return std::nullopt;
    std::uint32_t rate = 0;
    std::uint16_t blockAlign = 0;
    unsigned char chunk[8];
    while (file.read(reinterpret_cast<char*>(chunk), 8))
    {
        const std::uint32_t size = U32(chunk + 4);
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16)
        {
            unsigned char format[16];
            if (!file.read(reinterpret_cast<char*>(format), 16)) return std::nullopt;
            rate = U32(format + 4);
            blockAlign = U16(format + 12);
            // Chunks are padded to an even size, and the padding is not counted in the size field.
            // A format chunk of 18 bytes leaves 2 to skip after the 16 already read; one of 16
            // leaves none.
            file.seekg(size - 16 + (size & 1), std::ios::cur);
        }
        else if (std::memcmp(chunk, "data", 4) == 0)
        {
            if (rate == 0 || blockAlign == 0) return std::nullopt;
            // A writer that never fixed up the size leaves 0xFFFFFFFF; use what the file holds.
            const std::streamoff start = file.tellg();
            file.seekg(0, std::ios::end);
            const auto available = static_cast<std::uint64_t>(file.tellg() - start);
            const std::uint64_t bytes = std::min<std::uint64_t>(size, available);
            // The integer division drops an incomplete last block. With 176400 bytes, blocks of 4
            // and a rate of 44100, this is 44100 blocks, or 1 second.
            return static_cast<double>(bytes / blockAlign) / rate;
        }
        else
            file.seekg(size + (size & 1), std::ios::cur);
    }
    return std::nullopt;
}

std::optional<double> OggVorbisLength(std::ifstream& file)
{
    // The identification header in the first page gives the rate; the granule position of the
    // last page is the number of samples per channel.
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    file.seekg(0);
    std::vector<unsigned char> head(static_cast<std::size_t>(std::min<std::streamoff>(size, 4096)));
    if (!file.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size())))
        return std::nullopt;
    const unsigned char* id = nullptr;
    // The bound of 16 covers the whole span used below: type byte, "vorbis", version and channel
    // count fill 12 bytes, and the rate takes 4 more.
    for (std::size_t i = 0; i + 16 <= head.size(); ++i)
        if (head[i] == 1 && std::memcmp(&head[i + 1], "vorbis", 6) == 0)
        {
            id = &head[i];
            break;
        }
    if (id == nullptr) return std::nullopt;
    const std::uint32_t rate = U32(id + 12);
    if (rate == 0) return std::nullopt;

    // An Ogg page is at most 65307 bytes, so the last page of a complete file starts inside this
    // window.
    const std::streamoff tailSize = std::min<std::streamoff>(size, 65536);
    std::vector<unsigned char> tail(static_cast<std::size_t>(tailSize));
    file.seekg(size - tailSize);
    if (!file.read(reinterpret_cast<char*>(tail.data()), tailSize)) return std::nullopt;
    if (tail.size() < 14) return std::nullopt;
    // Searches backwards so that the first match is the latest page. The 14 bytes reach from the
    // page marker to the end of the granule position at offset 6. The index is unsigned, so the
    // loop leaves at 0 before decrementing. A granule of 441000 at rate 44100 gives 10 seconds.
    for (std::size_t i = tail.size() - 14;; --i)
    {
        // A page on which no packet ends carries granule -1; the one before it counts.
        if (std::memcmp(&tail[i], "OggS", 4) == 0 && U64(&tail[i + 6]) != ~std::uint64_t{0})
            return static_cast<double>(U64(&tail[i + 6])) / rate;
        if (i == 0) break;
    }
    return std::nullopt;
}
} // namespace

std::optional<double> ReadAudioFileLength(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    char magic[4];
    if (!file.read(magic, 4)) return std::nullopt;
    file.seekg(0);
    if (std::memcmp(magic, "RIFF", 4) == 0)
    {
        file.seekg(0);
        return WavLength(file);
    }
    if (std::memcmp(magic, "OggS", 4) == 0) return OggVorbisLength(file);
    return std::nullopt;
}

} // namespace engine
