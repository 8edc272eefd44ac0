#include "engine/render/texture.hpp"

#include "engine/core/engine.hpp"
#include "engine/log/format.hpp"
#include "engine/log/log.hpp"
#include "engine/render/device_link.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/texture_cache.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
std::uint8_t ToByte(float channel)
{
    // Clamping comes first because a value outside 0 to 255 would not fit the byte; 0.5 becomes
    // 127.5 and rounds to 128.
    return static_cast<std::uint8_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

int Wrap(int i, int size, TextureWrapMode mode)
{
    if (mode == TextureWrapMode::Repeat)
    {
        // The remainder takes the sign of `i`, so -1 with size 4 gives -1, which the next line
        // turns into 3.
        const int m = i % size;
        return m < 0 ? m + size : m;
    }
    return std::clamp(i, 0, size - 1);
}

Image Filled(int width, int height, Color32 fill)
{
    Image image;
    image.width = std::max(width, 0);
    image.height = std::max(height, 0);
    // The cast on the first factor makes the whole product std::size_t instead of int.
    image.rgba.resize(static_cast<std::size_t>(image.width) * image.height * 4);
    for (std::size_t i = 0; i < image.rgba.size(); i += 4)
    {
        image.rgba[i] = fill.r;
        image.rgba[i + 1] = fill.g;
        image.rgba[i + 2] = fill.b;
        image.rgba[i + 3] = fill.a;
    }
    return image;
}
} // namespace

Color32 Color32::FromColor(Color c)
{
    return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

Texture::Texture(Image image, std::string name) : image_(std::move(image)), name_(std::move(name))
{
    image_.width = std::max(image_.width, 0);
    image_.height = std::max(image_.height, 0);
    const std::size_t needed = static_cast<std::size_t>(image_.width) * image_.height * 4;
    // Pixel access computes offsets from width and height alone, so the buffer must match them.
    // Missing bytes become zero and surplus ones are cut off.
    if (image_.rgba.size() != needed) image_.rgba.resize(needed);
    width_ = image_.width;
    height_ = image_.height;
}

Texture::Texture(int width, int height, Color32 fill, bool mipChain)
    : image_(Filled(width, height, fill)), mipChain_(mipChain)
{
    width_ = image_.width;
    height_ = image_.height;
    BuildMipChain();
}

// Only the size is needed up front; neither decoder runs until pixels or a device texture are
// asked for.
Texture::Texture(int width, int height, Decoder decode, std::string name, Decoder decodeToDraw)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), decode_(std::move(decode)),
      decodeToDraw_(std::move(decodeToDraw)), name_(std::move(name))
{
}

Texture::~Texture()
{
    Release(normal_);
    Release(grey_);
}

std::shared_ptr<Texture> Texture::Load(const std::string& contentPath, int svgWidth)
{
    if (Renderer* renderer = Renderer::Current()) return renderer->textures().Load(contentPath, svgWidth);
    // Without a renderer there is nothing to decode with; the fallback cache still warns once per path.
    static TextureCache fallback(nullptr);
    return fallback.Load(contentPath, svgWidth);
}

std::shared_ptr<Texture> Texture::MakePlaceholder(std::string name)
{
    // Magenta and black squares: impossible to mistake for a real picture.
    constexpr int kSize = 16;
    auto texture = std::make_shared<Texture>(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            texture->SetPixel32(x, y, ((x / 4 + y / 4) % 2 == 0) ? Color32{255, 0, 255, 255} : Color32{0, 0, 0, 255});
    texture->name_ = std::move(name);
    texture->placeholder_ = true;
    return texture;
}

Image& Texture::Pixels() const
{
    // With a decoder, an empty buffer means the pixels were not decoded yet or were dropped after
    // an upload.
    if (!decode_ || !image_.rgba.empty() || width_ == 0 || height_ == 0) return image_;
    Image decoded = decode_();
    ++decodeCount_;
    // Callers index by `width_` and `height_`, so a result of another size cannot be used; the
    // replacement keeps the announced size.
    if (decoded.width != width_ || decoded.height != height_ ||
        decoded.rgba.size() != static_cast<std::size_t>(width_) * height_ * 4)
    {
        // A broken file, or one changed or gone since it was first read: magenta, as for a missing picture.
        Log::Warning(Format("Picture \"{0}\" could not be decoded; drawing it magenta", name_));
        decoded = Filled(width_, height_, {255, 0, 255, 255});
    }
    image_ = std::move(decoded);
    return image_;
}

Image& Texture::PixelsForWriting()
{
    // The order matters: decoding first keeps the pixels the caller does not overwrite. With the
    // decoder gone, DeviceTexture and Unload leave the edited pixels in memory.
    Pixels();
    decode_ = {};
    return image_;
}

const Image& Texture::image() const
{
    return Pixels();
}

// Does no range check, so x and y must already lie inside the picture. In one 4 wide and 3 high,
// pixel (1, 0) starts at byte (2 * 4 + 1) * 4 = 36.
std::size_t Texture::Offset(int x, int y) const
{
    // Rows are stored top to bottom; pixel rows count from the bottom.
    return (static_cast<std::size_t>(height_ - 1 - y) * width_ + x) * 4;
}

Color32 Texture::GetPixel32(int x, int y) const
{
    if (width_ == 0 || height_ == 0) return {};
    x = Wrap(x, width_, wrapMode);
    y = Wrap(y, height_, wrapMode);
    const std::uint8_t* p = Pixels().rgba.data() + Offset(x, y);
    return {p[0], p[1], p[2], p[3]};
}

void Texture::SetPixel32(int x, int y, Color32 color)
{
    // Writes outside the picture are ignored, whereas GetPixel32 wraps or clamps its coordinates.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    std::uint8_t* p = PixelsForWriting().rgba.data() + Offset(x, y);
    p[0] = color.r;
    p[1] = color.g;
    p[2] = color.b;
    p[3] = color.a;
}

std::vector<Color32> Texture::GetPixels32() const
{
    std::vector<Color32> pixels;
    pixels.reserve(static_cast<std::size_t>(width_) * height_);
    const Image& image = Pixels();
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
        {
            const std::uint8_t* p = image.rgba.data() + Offset(x, y);
            pixels.push_back({p[0], p[1], p[2], p[3]});
        }
    return pixels;
}

bool Texture::SetPixels32(std::span<const Color32> pixels)
{
    // Checked before PixelsForWriting, so a refused call changes nothing and keeps the decoder.
    if (pixels.size() != static_cast<std::size_t>(width_) * height_) return false;
    Image& image = PixelsForWriting();
    std::size_t i = 0;
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
        {
            const Color32 c = pixels[i++];
            std::uint8_t* p = image.rgba.data() + Offset(x, y);
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    return true;
}

Color Texture::GetPixelBilinear(float u, float v) const
{
    if (width_ == 0 || height_ == 0) return Color(0.0f);
    // Pixel centres lie at half steps: with width 4, u 0.5 gives 1.5, an even mix of columns 1 and
    // 2.
    const float fx = u * static_cast<float>(width_) - 0.5f;
    const float fy = v * static_cast<float>(height_) - 0.5f;
    // A plain cast would round towards zero; at u 0 the position is -0.5 and the left neighbour
    // must be column -1, with a weight of 0.5 for each side.
    const float x0f = std::floor(fx);
    const float y0f = std::floor(fy);
    const float tx = fx - x0f;
    const float ty = fy - y0f;
    const int x0 = static_cast<int>(x0f);
    const int y0 = static_cast<int>(y0f);
    const Color c00 = GetPixel(x0, y0);
    const Color c10 = GetPixel(x0 + 1, y0);
    const Color c01 = GetPixel(x0, y0 + 1);
    const Color c11 = GetPixel(x0 + 1, y0 + 1);
    const Color bottom = c00 + (c10 - c00) * tx;
    const Color top = c01 + (c11 - c01) * tx;
    return bottom + (top - bottom) * ty;
}

void Texture::Apply()
{
    ++version_;
    BuildMipChain();
}

const Image& Texture::MipLevel(int level) const
{
    // Level 0 is the full picture and level n is `mips_[n - 1]`; a level outside the chain also
    // gives the full picture.
    if (level <= 0 || level > static_cast<int>(mips_.size())) return Pixels();
    return mips_[static_cast<std::size_t>(level - 1)];
}

void Texture::BuildMipChain()
{
    mips_.clear();
    if (!mipChain_ || image_.IsEmpty()) return;
    const Image* above = &image_;
    // Runs until both sides are 1, while a side already at 1 stays there: 5 x 2 gives 2 x 1, then
    // 1 x 1.
    while (above->width > 1 || above->height > 1)
    {
        Image level;
        level.width = std::max(above->width / 2, 1);
        level.height = std::max(above->height / 2, 1);
        level.rgba.resize(static_cast<std::size_t>(level.width) * level.height * 4);
        // Each pixel covers a 2 x 2 block of the level above, or 3 wide (tall) where an odd side
        // was rounded down, so the last row or column is not dropped.
        for (int y = 0; y < level.height; ++y)
        {
            const int y0 = y * 2;
            const int y1 = (y == level.height - 1) ? above->height : std::min(y0 + 2, above->height);
            for (int x = 0; x < level.width; ++x)
            {
                const int x0 = x * 2;
                // A width of 5 becomes 2: the first pixel covers columns 0 and 1, the last one
                // columns 2 to 4.
                const int x1 = (x == level.width - 1) ? above->width : std::min(x0 + 2, above->width);
                int sum[4] = {0, 0, 0, 0};
                for (int sy = y0; sy < y1; ++sy)
                    for (int sx = x0; sx < x1; ++sx)
                    {
                        const std::uint8_t* p = above->Pixel(sx, sy);
                        for (int c = 0; c < 4; ++c)
                            sum[c] += p[c];
                    }
                // Edge blocks differ in size, so the divisor is counted per block. Adding half of
                // it rounds to nearest: a sum of 10 over 4 pixels gives 3.
                const int count = (x1 - x0) * (y1 - y0);
                std::uint8_t* out = level.Pixel(x, y);
                for (int c = 0; c < 4; ++c)
                    out[c] = static_cast<std::uint8_t>((sum[c] + count / 2) / count);
            }
        }
        mips_.push_back(std::move(level));
        // push_back may move the levels in memory, so the pointer is taken anew from the vector.
        above = &mips_.back();
    }
}

void Texture::Release(Upload& upload)
{
    // An upload without an id keeps its link and version, so a failed attempt stays remembered
    // even after Unload.
    if (!upload.id) return;
    // The link is held weakly, so the device may be gone before the texture; then the id is simply
    // forgotten.
    if (auto link = upload.link.lock(); link && link->device) link->device->DestroyTexture(upload.id);
    upload = {};
}

void Texture::Unload()
{
    Release(normal_);
    Release(grey_);
    // Without a decoder the pixels in memory are the only source for a later upload, so they stay.
    if (decode_) image_ = {};
}

TextureId Texture::DeviceTexture(const std::shared_ptr<DeviceLink>& link, bool greyscale)
{
    if (!link || !link->device || width_ == 0 || height_ == 0) return {};
    lastDrawnFrame_ = link->frame;
    Upload& upload = greyscale ? grey_ : normal_;
    // A failed upload is not retried until the pixels change, so it warns once.
    const bool sameLink = !upload.link.owner_before(link) && !link.owner_before(upload.link);
    if (upload.version == version_ && sameLink) return upload.id;
    Release(upload);
    upload.link = link;
    upload.version = version_;
    // Straight from the file at the device's size when the full-size pixels are not in memory.
    Image toDraw;
    if (pending_.valid())
    {
        // Decoded ahead, on another thread: wait for it if it is not done yet.
        if (decode_ && image_.rgba.empty()) toDraw = pending_.get();
        pending_ = {};
        if (!toDraw.IsEmpty()) ++decodeCount_;
    }
    if (toDraw.IsEmpty() && decode_ && decodeToDraw_ && image_.rgba.empty())
    {
        toDraw = decodeToDraw_();
        ++decodeCount_;
    }
    // Both sides are references, so choosing copies no picture.
    const Image& source = toDraw.IsEmpty() ? Pixels() : toDraw;
    // Not a conditional expression: mixing the greyscale copy with `source` would copy it first.
    if (greyscale)
        upload.id = link->device->CreateTexture(GreyscaleImage(source));
    else
        upload.id = link->device->CreateTexture(source);
    // The file can give the pixels again, so the device copy is the only one kept.
    if (decode_) image_ = {};
    return upload.id;
}

void Texture::SetPendingDecode(std::shared_future<Image> pixels)
{
    if (!decode_ || !image_.rgba.empty() || IsUploaded()) return;
    pending_ = std::move(pixels);
}

void Texture::DropPendingDecode()
{
    if (pending_.valid()) pending_.wait();
    pending_ = {};
}

void Texture::MarkWanted(const DeviceLink& link)
{
    // Counts as drawn in the coming frame; the maximum keeps the mark from moving backwards.
    lastDrawnFrame_ = std::max(lastDrawnFrame_, link.frame + 1);
}

Image GreyscaleImage(const Image& image)
{
    Image grey = image;
    for (std::size_t i = 0; i + 3 < grey.rgba.size(); i += 4)
    {
        // The weights add up to 1, so white stays 255, while pure red gives 76. Alpha is left as
        // it was.
        const float luma = 0.299f * grey.rgba[i] + 0.587f * grey.rgba[i + 1] + 0.114f * grey.rgba[i + 2];
        const auto l = static_cast<std::uint8_t>(std::lround(std::clamp(luma, 0.0f, 255.0f)));
        grey.rgba[i] = l;
        grey.rgba[i + 1] = l;
        grey.rgba[i + 2] = l;
    }
    return grey;
}

} // namespace engine
