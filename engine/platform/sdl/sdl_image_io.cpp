#include "engine/platform/sdl/sdl_image_io.hpp"

#include "engine/log/format.hpp"
#include "engine/log/log.hpp"
#include "engine/platform/render_device.hpp"
#include "engine/platform/sdl/png_fit_decode.hpp"
#include "engine/platform/sdl/rgba_rows.hpp"
#include "engine/store/atomic_file.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <png.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {
// Compares the last four characters in lower case, so "a.SVG" matches. The lambda takes unsigned
// char because tolower is undefined for negative values.
bool HasSvgExtension(const std::string& path)
{
    if (path.size() < 4) return false;
    std::string ext = path.substr(path.size() - 4);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".svg";
}

// Judges by the first eight bytes, so a PNG with another extension is still recognised. A file
// shorter than that fails the read and is not one.
bool HasPngSignature(const std::string& path)
{
    unsigned char head[8] = {};
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    const bool read = std::fread(head, 1, sizeof head, file) == sizeof head;
    std::fclose(file);
    return read && png_sig_cmp(head, 0, sizeof head) == 0;
}

// libpng straight into the picture's own buffer: no decoded surface and converted copy beside it,
// which for a full-frame picture would be two more frames' worth of memory at once.
Image LoadPng(const std::string& path)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&png, path.c_str()) == 0)
    {
        Log::Warning(Format("Cannot decode picture {0}: {1}", path, png.message));
        return {};
    }
    // Set before the buffer is sized, because PNG_IMAGE_SIZE computes from the format: four bytes
    // per pixel here. It also makes libpng convert other colour types.
    png.format = PNG_FORMAT_RGBA;
    Image image;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.rgba.resize(PNG_IMAGE_SIZE(png));
    if (png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr) == 0)
    {
        Log::Warning(Format("Cannot decode picture {0}: {1}", path, png.message));
        png_image_free(&png);
        return {};
    }
    return image;
}

} // namespace

Image LoadImageFile(const std::string& path, int svgWidth, int maxWidth, int maxHeight)
{
    if (!HasSvgExtension(path) && HasPngSignature(path))
    {
        std::string error;
        // No value means the shrinker does not apply and LoadPng takes over. An empty image means
        // decoding failed, and is returned without a second attempt.
        if (std::optional<Image> shrunk = DecodePngShrunk(path, maxWidth, maxHeight, error))
        {
            if (shrunk->IsEmpty()) Log::Warning(Format("Cannot decode picture {0}: {1}", path, error));
            return std::move(*shrunk);
        }
        return LoadPng(path);
    }
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    if (file == nullptr)
    {
        Log::Warning(Format("Cannot open picture {0}: {1}", path, SDL_GetError()));
        return {};
    }
    SDL_Surface* surface = nullptr;
    // A height of 0 lets SDL_image derive it from the SVG's aspect ratio.
    if (HasSvgExtension(path))
        surface = svgWidth > 0 ? IMG_LoadSizedSVG_RW(file, svgWidth, 0) : IMG_LoadSVG_RW(file);
    else
        surface = IMG_Load_RW(file, 0);
    // The loaders above leave the stream open, so it is closed here whether or not decoding
    // worked.
    SDL_RWclose(file);
    if (surface == nullptr)
    {
        Log::Warning(Format("Cannot decode picture {0}: {1}", path, IMG_GetError()));
        return {};
    }
    Image image = ImageFromSurface(surface);
    if (image.IsEmpty()) Log::Warning(Format("Picture {0} is empty", path));
    return image;
}

namespace {

// A regular file (or none yet) is replaced whole, so a failed write leaves no empty or cut-short
// picture behind; anything else (a device, a pipe) is written in place, every write checked.
bool WriteWholeFile(const std::string& path, std::string_view bytes, std::string& error)
{
    struct stat info
    {
    };
    if (::stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode)) return AtomicFile::Write(path, bytes, 0644, error);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
    {
        error = std::strerror(errno);
        return false;
    }
    while (!bytes.empty())
    {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0)
        {
            error = std::strerror(errno);
            ::close(fd);
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    if (::close(fd) != 0)
    {
        error = std::strerror(errno);
        return false;
    }
    return true;
}

} // namespace

bool SavePng(const Image& image, const std::string& path)
{
    if (image.IsEmpty() || image.rgba.size() < static_cast<std::size_t>(image.width) * image.height * 4)
    {
        Log::Warning(Format("Cannot save an empty picture to {0}", path));
        return false;
    }
    // SDL only reads the pixels here, the cast drops const for its API.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.rgba.data()), image.width, image.height, 32,
                                           image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr)
    {
        Log::Warning(Format("Cannot save {0}: {1}", path, SDL_GetError()));
        return false;
    }
    // Encoded in memory first: SDL's file writer does not report a write that fails at close (a
    // full disk), which left an empty file behind a save reported as done.
    std::string bytes;
    SDL_RWops* sink = SDL_AllocRW();
    if (sink == nullptr)
    {
        SDL_FreeSurface(surface);
        Log::Warning(Format("Cannot save {0}: {1}", path, SDL_GetError()));
        return false;
    }
    sink->type = SDL_RWOPS_UNKNOWN;
    sink->hidden.unknown.data1 = &bytes;
    sink->size = [](SDL_RWops*) -> Sint64 { return -1; };
    sink->seek = [](SDL_RWops* rw, Sint64 offset, int whence) -> Sint64 {
        const auto* out = static_cast<const std::string*>(rw->hidden.unknown.data1);
        return offset == 0 && whence == RW_SEEK_CUR ? static_cast<Sint64>(out->size()) : -1;
    };
    sink->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    sink->write = [](SDL_RWops* rw, const void* data, size_t size, size_t count) -> size_t {
        static_cast<std::string*>(rw->hidden.unknown.data1)->append(static_cast<const char*>(data), size * count);
        return count;
    };
    sink->close = [](SDL_RWops* rw) -> int {
        SDL_FreeRW(rw);
        return 0;
    };
    const bool encoded = IMG_SavePNG_RW(surface, sink, 1) == 0;
    SDL_FreeSurface(surface);
    if (!encoded)
    {
        Log::Warning(Format("Cannot save {0}: {1}", path, IMG_GetError()));
        return false;
    }
    std::string error;
    if (!WriteWholeFile(path, bytes, error))
    {
        Log::Warning(Format("Cannot save {0}: {1}", path, error));
        return false;
    }
    return true;
}

} // namespace engine
