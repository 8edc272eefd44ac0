#pragma once
#include "engine/platform/render_device.hpp"

#include <memory>
#include <string>

namespace engine {

/// The RenderDevice over WebGL on the page's canvas. Pictures are decoded by stb_image (loaded on
/// demand from the page's content folder when not yet fetched); text is drawn by the browser's
/// 2D canvas, which has the page's fonts and every script they cover.
class WebGlRenderDevice final : public RenderDevice
{
  public:
    /// nullptr (logged) when the canvas gives no WebGL context.
    static std::unique_ptr<WebGlRenderDevice> Create(const std::string& canvasSelector);
    ~WebGlRenderDevice() override;
    WebGlRenderDevice(const WebGlRenderDevice&) = delete;
    WebGlRenderDevice& operator=(const WebGlRenderDevice&) = delete;

    PixelRect Viewport() const override;
    TextureId CreateTexture(const Image& image) override;
    void DestroyTexture(TextureId texture) override;
    void Clear(Color color) override;
    void DrawTriangles(TextureId texture, std::span<const Vertex> vertices, std::span<const int> indices) override;
    void SetClip(std::optional<PixelRect> clip) override;
    Image LoadImage(const std::string& path, int svgWidth = 0) override;
    Image RenderText(const std::string& utf8, const TextStyle& style) override;
    void MeasureText(const std::string& utf8, const TextStyle& style, int& width, int& height) override;
    Image ReadPixels() override;

    /// Matches the drawing buffer to the canvas's size on the page (times the device pixel ratio).
    void FitToCanvas();
    /// How many drawing-buffer pixels one CSS pixel of the canvas spans.
    float PixelsPerCssPixelX() const;
    float PixelsPerCssPixelY() const;
    std::size_t TextureCount() const;

    struct Impl;

  private:
    explicit WebGlRenderDevice(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
