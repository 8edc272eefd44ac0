/*
 * Shrinks a PNG while reading it, holding just two source rows and the finished small picture.
 * DecodePngShrunk opens the file and hands a Work to Decode, which works out the target size,
 * precomputes sample positions for both axes and blends each output row from a pair of
 * neighbouring source rows. libpng errors jump from OnError back into Decode, and the message
 * travels out through Work.
 */
#include "engine/platform/sdl/png_fit_decode.hpp"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <png.h>
#include <vector>

namespace engine {

FittedSize FitWithin(int width, int height, int maxWidth, int maxHeight)
{
    if (width <= 0 || height <= 0 || maxWidth <= 0 || maxHeight <= 0) return {width, height};
    // The tighter side decides, and 1.0 rules out enlarging: 4000x1000 into 1000x500 gives min(1,
    // 0.25, 0.5) = 0.25, hence 1000x250.
    const double scale =
        std::min({1.0, static_cast<double>(maxWidth) / width, static_cast<double>(maxHeight) / height});
    if (scale >= 1.0) return {width, height};
    // A very thin picture could round to zero on one side, so each side keeps at least one pixel.
    return {std::max(1, static_cast<int>(std::lround(width * scale))),
            std::max(1, static_cast<int>(std::lround(height * scale)))};
}

namespace {

/// Where a destination pixel samples the source: the two neighbours and the second one's weight
/// out of 256.
struct Tap
{
    int first = 0;
    int second = 0;
    int weight = 0;
};

// Maps destination pixel centres back onto the source. For 4 pixels into 2 the step is 2, so pixel
// 0 samples at 0.5 (pixels 0 and 1, weight 128) and pixel 1 at 2.5 (pixels 2 and 3, weight 128).
// The clamps keep both neighbours inside the source at its edges.
std::vector<Tap> Taps(int source, int destination)
{
    std::vector<Tap> taps(static_cast<std::size_t>(destination));
    const double step = static_cast<double>(source) / destination;
    for (int i = 0; i < destination; ++i)
    {
        const double at = std::max(0.0, (i + 0.5) * step - 0.5);
        const int first = std::min(static_cast<int>(at), source - 1);
        taps[static_cast<std::size_t>(i)] = {first, std::min(first + 1, source - 1),
                                             static_cast<int>(std::lround((at - first) * 256.0))};
    }
    return taps;
}

// Everything with a destructor lives here, outside the frame libpng may jump back into.
struct Work
{
    std::vector<std::uint8_t> rows[2];
    std::vector<Tap> across;
    std::vector<Tap> down;
    Image image;
    char message[200] = {};
};

// libpng requires an error handler not to return, so this stores the text and jumps to the setjmp
// in Decode.
void OnError(png_structp png, png_const_charp message)
{
    auto* work = static_cast<Work*>(png_get_error_ptr(png));
    std::snprintf(work->message, sizeof work->message, "%s", message);
    std::longjmp(png_jmpbuf(png), 1);
}

void OnWarning(png_structp, png_const_charp) {}

// Blends horizontally within both rows, then vertically between the results, in integers. Each
// stage scales by 256, so the sum carries 16 fraction bits and adding half of 65536 rounds it.
// With 0 and 255 side by side in both rows and weight 128, upper and lower are 32640, and the
// output is 128.
void BlendRow(const Work& work, const std::uint8_t* top, const std::uint8_t* bottom, int weight, std::uint8_t* out)
{
    for (const Tap& tap : work.across)
    {
        const std::uint8_t* a = top + static_cast<std::size_t>(tap.first) * 4;
        const std::uint8_t* b = top + static_cast<std::size_t>(tap.second) * 4;
        const std::uint8_t* c = bottom + static_cast<std::size_t>(tap.first) * 4;
        const std::uint8_t* d = bottom + static_cast<std::size_t>(tap.second) * 4;
        for (int channel = 0; channel < 4; ++channel)
        {
            const int upper = a[channel] * 256 + (b[channel] - a[channel]) * tap.weight;
            const int lower = c[channel] * 256 + (d[channel] - c[channel]) * tap.weight;
            const int value = upper * 256 + (lower - upper) * weight;
            *out++ = static_cast<std::uint8_t>((value + (1 << 15)) >> 16);
        }
    }
}

// Returns 1 decoded, 0 failed (message in work), -1 left to the caller. No C++ object with a
// destructor is alive here while libpng runs.
int Decode(std::FILE* file, int maxWidth, int maxHeight, Work& work)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &work, OnError, OnWarning);
    if (png == nullptr) return 0;
    png_infop info = png_create_info_struct(png);
    // Any later libpng error lands here a second time with a nonzero value, so this branch serves
    // both a failed allocation and a failed decode.
    if (info == nullptr || setjmp(png_jmpbuf(png)) != 0)
    {
        png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
        return 0;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    if (png_get_interlace_type(png, info) != PNG_INTERLACE_NONE)
    {
        png_destroy_read_struct(&png, &info, nullptr);
        return -1;
    }
    const int sourceWidth = static_cast<int>(png_get_image_width(png, info));
    const int sourceHeight = static_cast<int>(png_get_image_height(png, info));
    const FittedSize size = FitWithin(sourceWidth, sourceHeight, maxWidth, maxHeight);
    if (size.width == sourceWidth && size.height == sourceHeight)
    {
        png_destroy_read_struct(&png, &info, nullptr);
        return -1;
    }
    // Together these bring palette, grey, low-depth and 16-bit files to 8-bit RGBA, with opaque
    // alpha where the file has none. The update call below must follow them so that the reported
    // row size reflects the conversions.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    const std::size_t rowBytes = static_cast<std::size_t>(sourceWidth) * 4;
    // The row buffers and BlendRow assume four bytes per pixel, so any other layout is refused
    // before a row is written.
    if (png_get_rowbytes(png, info) != rowBytes)
    {
        std::snprintf(work.message, sizeof work.message, "unexpected row layout");
        png_destroy_read_struct(&png, &info, nullptr);
        return 0;
    }
    for (auto& row : work.rows)
        row.resize(rowBytes);
    work.across = Taps(sourceWidth, size.width);
    work.down = Taps(sourceHeight, size.height);
    work.image.width = size.width;
    work.image.height = size.height;
    work.image.rgba.resize(static_cast<std::size_t>(size.width) * size.height * 4);

    int read = 0; // rows read so far; row r sits in rows[r % 2]
    for (int y = 0; y < size.height; ++y)
    {
        const Tap& tap = work.down[static_cast<std::size_t>(y)];
        // Rows come strictly in order, and even those no output row uses must be read. Shrinking
        // 10 rows to 4, output row 0 reads source rows 0 and 1; output row 1 needs 3 and 4, so it
        // reads 2, 3 and 4. Neighbouring rows differ in parity, so they never share a buffer.
        while (read <= tap.second)
        {
            png_read_row(png, work.rows[read % 2].data(), nullptr);
            ++read;
        }
        BlendRow(work, work.rows[tap.first % 2].data(), work.rows[tap.second % 2].data(), tap.weight,
                 work.image.rgba.data() + static_cast<std::size_t>(y) * size.width * 4);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return 1;
}

} // namespace

std::optional<Image> DecodePngShrunk(const std::string& path, int maxWidth, int maxHeight, std::string& error)
{
    if (maxWidth <= 0 || maxHeight <= 0) return std::nullopt;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
    {
        error = "cannot open the file";
        return Image{};
    }
    // Kept in this frame so its vectors are destroyed normally even when libpng jumps out of its
    // own calls inside Decode.
    Work work;
    const int result = Decode(file, maxWidth, maxHeight, work);
    std::fclose(file);
    if (result < 0) return std::nullopt;
    if (result == 0)
    {
        error = work.message[0] != '\0' ? work.message : "cannot decode the file";
        return Image{};
    }
    return std::move(work.image);
}

} // namespace engine
