#pragma once
#include "engine/platform/render_device.hpp"

#include <vector>

namespace engine {

/// Wraps a render device so that a frame's drawing is recorded and only rasterised when someone
/// reads the frame back. Headless runs use it: their frames are seen only in screenshots, so filling
/// pixels for every other frame would be wasted work. Textures, pictures and text go to the wrapped
/// device at once; textures destroyed while a recorded frame may still use them are released at the
/// start of the next frame.
///
/// A window uses it to skip frames that would show nothing new: SubmitIfChanged rasterises a frame
/// only when its drawing differs from the frame rasterised last (device textures never change once
/// made, so the same commands with the same vertices give the same pixels).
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
    /// Rasterises the recorded frame unless it was rasterised already or draws exactly what the frame
    /// rasterised last did; true when the wrapped device holds a frame drawn since the last call (one
    /// to show), false when what it showed last is still the picture.
    bool SubmitIfChanged();
    /// Makes the next SubmitIfChanged draw even a frame like the last (the window lost its pixels).
    void ForgetSubmitted() { lastValid_ = false; }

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
        bool operator==(const Command& other) const;
    };
    void ReleasePendingTextures();
    bool SameAsLastSubmitted() const;

    RenderDevice& target_;
    std::vector<Command> commands_;
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<TextureId> pendingDestroy_;
    bool submitted_ = false;
    // The frame last rasterised on the wrapped device.
    std::vector<Command> lastCommands_;
    std::vector<Vertex> lastVertices_;
    std::vector<int> lastIndices_;
    bool lastValid_ = false;
    bool fresh_ = false;
};

} // namespace engine
