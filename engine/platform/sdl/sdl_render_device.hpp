#pragma once
#include "engine/platform/render_device.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace engine {

/// The RenderDevice over SDL's 2D renderer. Windowed it draws with the accelerated renderer into a
/// resizable window; headless it draws with the software renderer into an offscreen picture of a
/// fixed size, so frames can still be read back and saved without a display. Headless, a picture
/// larger than the frame is kept at the frame's size, and copies at another size than their
/// picture's, tinted copies and filled rectangles are stretched once and blended by its own code,
/// SDL's being slow there.
class SdlRenderDevice final : public RenderDevice
{
  public:
    /// An offscreen device of width x height pixels; needs no display and no video driver.
    /// Returns nullptr (with an error logged) when SDL cannot start.
    static std::unique_ptr<SdlRenderDevice> CreateHeadless(int width, int height);
    /// A window with a vsynced accelerated renderer (falling back to software); high-DPI aware.
    /// Needs the SDL video subsystem. Returns nullptr (with an error logged) on failure.
    static std::unique_ptr<SdlRenderDevice> CreateWindowed(const std::string& title, int width, int height,
                                                           bool fullscreen);

    ~SdlRenderDevice() override;
    SdlRenderDevice(const SdlRenderDevice&) = delete;
    SdlRenderDevice& operator=(const SdlRenderDevice&) = delete;

    PixelRect Viewport() const override;
    TextureId CreateTexture(const Image& image) override;
    void DestroyTexture(TextureId texture) override;
    void Clear(Color color) override;
    void DrawTriangles(TextureId texture, std::span<const Vertex> vertices, std::span<const int> indices) override;
    void SetClip(std::optional<PixelRect> clip) override;
    Image LoadImage(const std::string& path, int svgWidth = 0) override;
    Image LoadImageToDraw(const std::string& path, int svgWidth = 0) override;
    Image RenderText(const std::string& utf8, const TextStyle& style) override;
    void MeasureText(const std::string& utf8, const TextStyle& style, int& width, int& height) override;
    Image ReadPixels() override;

    bool IsHeadless() const;
    /// Shows the frame drawn so far (no-op headless, where the offscreen picture keeps it).
    void Present();
    /// Re-reads the output size after the window changed size.
    void RefreshViewport();
    /// SDL's id of the window (0 headless), to match window events.
    std::uint32_t WindowId() const;
    /// How many output pixels one window coordinate spans (above 1 on high-DPI screens).
    float PixelsPerWindowUnitX() const;
    float PixelsPerWindowUnitY() const;
    /// Number of live textures, to find leaks.
    std::size_t TextureCount() const;
    /// Pixel size a texture is kept at (headless, a picture larger than the frame is kept at the
    /// frame's size); nullopt for an unknown texture.
    std::optional<PixelRect> TextureSize(TextureId texture) const;

    struct Impl;

  private:
    explicit SdlRenderDevice(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
