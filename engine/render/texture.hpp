#pragma once
#include "engine/core/math.hpp"
#include "engine/platform/image.hpp"
#include "engine/platform/render_device.hpp"

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

struct DeviceLink;

/// One pixel as four 8-bit channels, not premultiplied.
struct Color32
{
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;

    friend bool operator==(Color32, Color32) = default;
    Color ToColor() const { return Color(r, g, b, a) / 255.0f; }
    static Color32 FromColor(Color c);
};

/// How pixel look-ups outside the picture are answered.
enum class TextureWrapMode
{
    Clamp,
    Repeat
};

/// A picture with pixel access, uploaded to the render device when first drawn.
/// Pixel coordinates start at the bottom-left: pixel (x, y) is column x of row y counted from the
/// bottom, and pixel arrays list the bottom row first. Changes reach the screen after Apply().
///
/// A picture read from a file (Texture::Load) is decoded only when first drawn or when its pixels
/// are read, and keeps no CPU copy once uploaded: the file is decoded again whenever the pixels
/// are needed later. Changing its pixels makes it a picture of its own, kept in memory from then on.
class Texture
{
  public:
    /// Decodes the picture's file; an empty image when that fails.
    using Decoder = std::function<Image()>;

    explicit Texture(Image image, std::string name = {});
    /// A width x height picture whose pixels come from `decode`, called when they are first needed.
    /// `decodeToDraw`, when given, decodes them only for the device texture, at the size the device
    /// keeps (which may be smaller): uploads use it while no pixels are in memory.
    Texture(int width, int height, Decoder decode, std::string name, Decoder decodeToDraw = {});
    /// A width x height picture filled with one colour (transparent black unless told); with
    /// `mipChain` it also keeps the smaller levels of a mipmap chain.
    Texture(int width, int height, Color32 fill = {}, bool mipChain = false);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    /// Loads a PNG or SVG by content path (relative to the content folder), cached by path. A missing
    /// or unreadable file logs one warning and gives a magenta placeholder.
    static std::shared_ptr<Texture> Load(const std::string& contentPath, int svgWidth = 0);
    /// The picture drawn for pictures that could not be loaded.
    static std::shared_ptr<Texture> MakePlaceholder(std::string name);

    int width() const { return width_; }
    int height() const { return height_; }
    Vec2 Size() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
    const std::string& name() const { return name_; }
    bool IsPlaceholder() const { return placeholder_; }
    /// Applies to GetPixel with coordinates outside the picture and to GetPixelBilinear.
    TextureWrapMode wrapMode = TextureWrapMode::Clamp;

    Color32 GetPixel32(int x, int y) const;
    Color GetPixel(int x, int y) const { return GetPixel32(x, y).ToColor(); }
    /// Ignored outside the picture.
    void SetPixel32(int x, int y, Color32 color);
    void SetPixel(int x, int y, Color color) { SetPixel32(x, y, Color32::FromColor(color)); }
    /// All pixels, bottom row first, left to right.
    std::vector<Color32> GetPixels32() const;
    /// Replaces all pixels (bottom row first); false, changing nothing, when the count is not width x height.
    bool SetPixels32(std::span<const Color32> pixels);
    /// Filtered colour at normalised coordinates (0..1 across the picture, v = 0 at the bottom); texel
    /// centres sit at (i + 0.5) / size, and the wrap mode decides the neighbours at the edges.
    Color GetPixelBilinear(float u, float v) const;
    /// Makes the next draw upload the changed pixels and rebuilds the mipmap chain, if any.
    void Apply();

    /// Levels of the mipmap chain, the picture itself included: 1 without a chain.
    int mipmapCount() const { return 1 + static_cast<int>(mips_.size()); }
    /// Level 0 is the picture; each next level halves both sides (rounding down, at least 1 pixel)
    /// down to 1 x 1, each pixel the mean of the pixels it covers. Rows top to bottom, as image().
    /// Levels past the chain give level 0. Up to date as of the last Apply().
    const Image& MipLevel(int level) const;

    /// The CPU picture, rows top to bottom as the render device takes them (decoding the file if
    /// its pixels are not in memory).
    const Image& image() const;

    /// The device texture for drawing, uploading the picture (or its greyscale copy) when it is not
    /// there yet or has changed. Used by the drawing code.
    TextureId DeviceTexture(const std::shared_ptr<DeviceLink>& link, bool greyscale = false);

    /// True while the pixels can be decoded again from the file (loaded and never changed).
    bool IsReloadable() const { return static_cast<bool>(decode_); }
    /// Whether the pixels are in CPU memory now, and whether a device copy exists.
    bool HasPixelsInMemory() const { return !image_.rgba.empty(); }
    bool IsUploaded() const { return static_cast<bool>(normal_.id) || static_cast<bool>(grey_.id); }
    /// The renderer frame (DeviceLink::frame) the picture was last drawn in; 0 when never.
    std::uint64_t LastDrawnFrame() const { return lastDrawnFrame_; }
    /// Counts the picture as drawn in the coming frame, so code that keeps it ready outside drawing
    /// is not taken for a holder that no longer draws it (TextureCache::ReleaseUnused).
    void MarkWanted(const DeviceLink& link);
    /// Frees the device copies and, for a reloadable picture, the CPU pixels; the next draw or
    /// pixel read brings them back. A picture of its own keeps its pixels.
    void Unload();
    /// Times the file was decoded (always 0 for a picture made in memory).
    int DecodeCount() const { return decodeCount_; }

    /// The pixels for the next upload, being decoded elsewhere (off the main thread) at the size the
    /// device keeps: that upload waits for them rather than decoding the file itself. Only for a
    /// picture read from a file whose pixels are not in memory; ignored otherwise.
    void SetPendingDecode(std::shared_future<Image> pixels);
    bool HasPendingDecode() const { return pending_.valid(); }
    /// Waits for a pending decode and lets its pixels go (the picture was not drawn after all).
    void DropPendingDecode();

  private:
    struct Upload
    {
        std::weak_ptr<DeviceLink> link;
        TextureId id;
        std::uint64_t version = 0;
    };
    void Release(Upload& upload);
    std::size_t Offset(int x, int y) const;
    void BuildMipChain();
    // Brings the pixels into memory; for writing, also stops reloading them from the file.
    Image& Pixels() const;
    Image& PixelsForWriting();

    int width_ = 0;
    int height_ = 0;
    mutable Image image_;
    Decoder decode_;
    Decoder decodeToDraw_;
    std::shared_future<Image> pending_;
    mutable int decodeCount_ = 0;
    std::uint64_t lastDrawnFrame_ = 0;
    std::string name_;
    bool placeholder_ = false;
    bool mipChain_ = false;
    std::vector<Image> mips_;
    std::uint64_t version_ = 1;
    Upload normal_;
    Upload grey_;
};

/// The greyscale copy of a picture (luma of each pixel, alpha kept), used to grey out sprites.
Image GreyscaleImage(const Image& image);

} // namespace engine
