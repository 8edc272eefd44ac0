#pragma once
#include "engine/render/texture.hpp"

#include <memory>

/// New textures made from existing ones on the CPU. Results have a mipmap chain and are applied,
/// ready to draw. Pixel rows count from the bottom (row 0 is the bottom of the picture).
/// A missing source or a target side below 1 logs an error and gives nullptr.
class TextureUtils
{
  public:
    /// A targetWidth x targetHeight copy: bilinear samples the source at each target pixel's
    /// lower-left corner (u = x / targetWidth, v = y / targetHeight) with the source's wrap mode;
    /// otherwise the nearest source pixel, column floor(x * srcWidth / targetWidth).
    static std::shared_ptr<engine::Texture> ScaleTexture(const std::shared_ptr<const engine::Texture>& srcTex,
                                                         int targetWidth, int targetHeight, bool bilinear);

    /// The source centred on a canvas of the target size (offsets rounded down).
    static std::shared_ptr<engine::Texture> ResizeCanvas(const std::shared_ptr<const engine::Texture>& srcTex,
                                                         int targetWidth, int targetHeight);
    /// The source with its bottom-left pixel at (srcOffsetX, srcOffsetY) on a transparent white canvas;
    /// negative offsets and a smaller canvas crop it.
    static std::shared_ptr<engine::Texture> ResizeCanvas(const std::shared_ptr<const engine::Texture>& srcTex,
                                                         int targetWidth, int targetHeight, int srcOffsetX,
                                                         int srcOffsetY);
};
