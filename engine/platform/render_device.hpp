#pragma once
#include "engine/core/math.hpp"
#include "engine/platform/image.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace engine {

/// A texture living on the render device; 0 is "no texture" (untextured triangles).
struct TextureId
{
    std::uint32_t value = 0;
    explicit operator bool() const { return value != 0; }
    friend bool operator==(TextureId, TextureId) = default;
};

/// One corner of a triangle in output pixels (origin top-left, y down), with tint and texture coordinate.
struct Vertex
{
    Vec2 position;
    Color color{1.0f};
    Vec2 uv{0.0f};
};

struct PixelRect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

/// Text drawn into a picture: white glyphs on transparent, tinted when drawn.
struct TextStyle
{
    /// Font file; empty for the engine's regular font (DejaVu Sans).
    std::string fontPath;
    int pixelSize = 32;
    bool bold = false;
};

/// What the drawing code needs from the platform: textures, triangles, text and reading back the frame.
/// Implemented over SDL's renderer in the desktop and headless backends.
class RenderDevice
{
  public:
    virtual ~RenderDevice() = default;

    /// Size of the frame being drawn, in pixels.
    virtual PixelRect Viewport() const = 0;

    virtual TextureId CreateTexture(const Image& image) = 0;
    virtual void DestroyTexture(TextureId texture) = 0;

    virtual void Clear(Color color) = 0;
    /// Draws an indexed triangle list with alpha blending; texture 0 draws the vertex colours only.
    virtual void DrawTriangles(TextureId texture, std::span<const Vertex> vertices, std::span<const int> indices) = 0;
    /// Limits drawing to a rectangle of the frame, or lifts the limit.
    virtual void SetClip(std::optional<PixelRect> clip) = 0;

    /// Loads a PNG or simple SVG (SVG at its own size, or scaled to the given width). Empty on failure.
    virtual Image LoadImage(const std::string& path, int svgWidth = 0) = 0;
    /// Loads a picture only to make a texture of it, so it may come smaller than the file: at the
    /// size the device would keep it (the headless device keeps nothing larger than its frame).
    virtual Image LoadImageToDraw(const std::string& path, int svgWidth = 0) { return LoadImage(path, svgWidth); }
    /// Renders one line of UTF-8 text. Empty for an empty text or when the font is missing.
    virtual Image RenderText(const std::string& utf8, const TextStyle& style) = 0;
    /// Width and height in pixels the text would take, without rendering it.
    virtual void MeasureText(const std::string& utf8, const TextStyle& style, int& width, int& height) = 0;

    /// Copies the frame drawn so far; empty when the device cannot read back.
    virtual Image ReadPixels() = 0;
};

/// Writes an image as PNG; false on failure. Implemented by the platform backend.
bool SavePng(const Image& image, const std::string& path);

} // namespace engine
