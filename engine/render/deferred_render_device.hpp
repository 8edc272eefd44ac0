#pragma once
#include "engine/platform/render_device.hpp"

#include <vector>

namespace engine {

/// Wraps a render device so that a frame's drawing is recorded and only rasterised when someone
/// reads the frame back. Headless runs use it: their frames are seen only in screenshots, so filling
/// pixels for every other frame would be wasted work. Textures, pictures and text go to the wrapped
/// device at once; textures destroyed while a recorded frame may still use them are released at the
/// start of the next frame.
class DeferredRenderDevice : public RenderDevice
{
  public:
    explicit DeferredRenderDevice(RenderDevice& target) : target_(target) {}
    ~DeferredRenderDevice() override;

    PixelRect Viewport() const override { return target_.Viewport(); }
    TextureId CreateTexture(const Image& image) override { return target_.CreateTexture(image); }
    void DestroyTexture(TextureId texture) override { pendingDestroy_.push_back(texture); }

    /// Starts a new recorded frame.
    void Clear(Color color) override;
    void DrawTriangles(TextureId texture, std::span<const Vertex> vertices, std::span<const int> indices) override;
    void SetClip(std::optional<PixelRect> clip) override;

    Image LoadImage(const std::string& path, int svgWidth = 0) override { return target_.LoadImage(path, svgWidth); }
    Image LoadImageToDraw(const std::string& path, int svgWidth = 0) override
    {
        return target_.LoadImageToDraw(path, svgWidth);
    }
    Image RenderText(const std::string& utf8, const TextStyle& style) override
    {
        return target_.RenderText(utf8, style);
    }
    void MeasureText(const std::string& utf8, const TextStyle& style, int& width, int& height) override
    {
        target_.MeasureText(utf8, style, width, height);
    }

    /// Rasterises the recorded frame (once) and reads it back.
    Image ReadPixels() override;
    /// Rasterises the recorded frame on the wrapped device if that has not happened yet.
    void Submit();

    std::size_t RecordedCommands() const { return commands_.size(); }

  private:
    struct Command
    {
        enum class Kind
        {
            Clear,
            Draw,
            Clip
        } kind;
        Color color{0.0f};
        TextureId texture;
        std::size_t firstVertex = 0;
        std::size_t vertexCount = 0;
        std::size_t firstIndex = 0;
        std::size_t indexCount = 0;
        std::optional<PixelRect> clip;
    };
    void ReleasePendingTextures();

    RenderDevice& target_;
    std::vector<Command> commands_;
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<TextureId> pendingDestroy_;
    bool submitted_ = false;
};

} // namespace engine
