/*
 * Builds resized textures in a CPU pixel buffer and then uploads them. Each public call first
 * passes through CheckArguments, so the code after it can rely on a source and a target of at
 * least 1 x 1. ScaleTexture resamples the whole picture, while ResizeCanvas keeps pixels at their
 * size and moves or crops them. Both fill a row-major buffer, create the result, carry over the
 * wrap mode, and set the pixels before Apply.
 */
#include "toolkit/texture_utils.hpp"

#include "engine/log/format.hpp"
#include "engine/log/log.hpp"

#include <cmath>
#include <vector>

using engine::Color32;
using engine::Texture;

namespace {

// Logs the first problem found under the name of the calling operation. The source is tested first
// because the size message reads its name.
bool CheckArguments(const char* operation, const std::shared_ptr<const Texture>& srcTex, int targetWidth,
                    int targetHeight)
{
    if (!srcTex)
    {
        engine::Log::Error(engine::Format("TextureUtils.{0}: no source texture", operation));
        return false;
    }
    if (targetWidth < 1 || targetHeight < 1)
    {
        engine::Log::Error(engine::Format("TextureUtils.{0}: target size {1} x {2} of \"{3}\" is not at least 1 x 1",
                                          operation, targetWidth, targetHeight, srcTex->name()));
        return false;
    }
    return true;
}

} // namespace

std::shared_ptr<Texture> TextureUtils::ScaleTexture(const std::shared_ptr<const Texture>& srcTex, int targetWidth,
                                                    int targetHeight, bool bilinear)
{
    if (!CheckArguments("ScaleTexture", srcTex, targetWidth, targetHeight)) return nullptr;
    const int srcWidth = srcTex->width();
    const int srcHeight = srcTex->height();
    // Single precision throughout, so results match the sampling of the other platforms bit for bit.
    const float w = static_cast<float>(srcWidth);
    const float h = static_cast<float>(srcHeight);
    // Source pixels per target pixel: 256 wide to 64 wide gives 4, and 4 wide to 8 wide gives 0.5.
    const float ratioX = w / static_cast<float>(targetWidth);
    const float ratioY = h / static_cast<float>(targetHeight);
    // Widening one factor first makes the product std::size_t, so a large target does not overflow
    // int.
    std::vector<Color32> pixels(static_cast<std::size_t>(targetWidth) * targetHeight);
    for (std::size_t i = 0; i < pixels.size(); ++i)
    {
        // The buffer is row-major: at target width 4, index 6 is column 2 of row 1.
        const int x = static_cast<int>(i % static_cast<std::size_t>(targetWidth));
        const int y = static_cast<int>(i / static_cast<std::size_t>(targetWidth));
        if (bilinear)
        {
            // Algebraically x / targetWidth: for 256 to 64 and x = 16 it is 1/256 * 4 * 16 = 0.25.
            // Simplifying or reordering the product can change the float rounding and so the
            // sampled colours.
            const float u = (1.0f / w) * ratioX * static_cast<float>(x);
            const float v = (1.0f / h) * ratioY * static_cast<float>(y);
            pixels[i] = Color32::FromColor(srcTex->GetPixelBilinear(u, v));
        }
        else
        {
            // Flooring picks the source column that holds the corner of the target pixel: from 4
            // to 8 wide, x = 5 gives 2.5 and so column 2.
            const int sx = static_cast<int>(std::floor(ratioX * static_cast<float>(x)));
            const int sy = static_cast<int>(std::floor(ratioY * static_cast<float>(y)));
            pixels[i] = srcTex->GetPixel32(sx, sy);
        }
    }
    auto result = std::make_shared<Texture>(targetWidth, targetHeight, Color32{}, true);
    result->wrapMode = srcTex->wrapMode;
    result->SetPixels32(pixels);
    result->Apply();
    return result;
}

std::shared_ptr<Texture> TextureUtils::ResizeCanvas(const std::shared_ptr<const Texture>& srcTex, int targetWidth,
                                                    int targetHeight)
{
    // Checked here as well as in the overload called below, because the offsets already read the
    // source's size.
    if (!CheckArguments("ResizeCanvas", srcTex, targetWidth, targetHeight)) return nullptr;
    // Floor, unlike integer division, also rounds negative halves down: from 5 to 8 wide the
    // offset is 1, and from 8 to 5 wide it is -2, not -1.
    const int offsetX = static_cast<int>(std::floor(static_cast<float>(targetWidth - srcTex->width()) * 0.5f));
    const int offsetY = static_cast<int>(std::floor(static_cast<float>(targetHeight - srcTex->height()) * 0.5f));
    return ResizeCanvas(srcTex, targetWidth, targetHeight, offsetX, offsetY);
}

// Offsets say where the source lands on the canvas, so reading subtracts them again. A source 4
// wide at offset -1 on a canvas 2 wide supplies its columns 1 and 2.
std::shared_ptr<Texture> TextureUtils::ResizeCanvas(const std::shared_ptr<const Texture>& srcTex, int targetWidth,
                                                    int targetHeight, int srcOffsetX, int srcOffsetY)
{
    if (!CheckArguments("ResizeCanvas", srcTex, targetWidth, targetHeight)) return nullptr;
    const int srcWidth = srcTex->width();
    const int srcHeight = srcTex->height();
    // The fill is what remains visible wherever the source does not reach.
    std::vector<Color32> pixels(static_cast<std::size_t>(targetWidth) * targetHeight, Color32{255, 255, 255, 0});
    // Only the overlap of the canvas and the shifted source is copied: a source shifted off the
    // canvas on any side leaves it blank, never reads outside the source.
    for (int y = std::max(srcOffsetY, 0); y < targetHeight && y < srcOffsetY + srcHeight; ++y)
        for (int x = std::max(srcOffsetX, 0); x < targetWidth && x < srcOffsetX + srcWidth; ++x)
            pixels[static_cast<std::size_t>(x) + static_cast<std::size_t>(targetWidth) * y] =
                srcTex->GetPixel32(x - srcOffsetX, y - srcOffsetY);
    auto result = std::make_shared<Texture>(targetWidth, targetHeight, Color32{}, true);
    result->wrapMode = srcTex->wrapMode;
    result->SetPixels32(pixels);
    result->Apply();
    return result;
}
