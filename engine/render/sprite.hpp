#pragma once
#include "engine/core/math.hpp"
#include "engine/render/texture.hpp"

#include <memory>
#include <optional>
#include <string>

namespace engine {

/// The design frame is 16 x 9 world units drawn at 1920 x 1080 pixels.
inline constexpr float kDefaultPixelsPerUnit = 120.0f;

/// A picture: a texture, the part of it shown (in texture pixels from the bottom-left), how many
/// of its pixels make one world unit, and the pivot (0..1 of the part) that sits on the position.
/// A default Sprite is "no picture".
struct Sprite
{
    std::shared_ptr<Texture> texture;
    Rect rect;
    Vec2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = kDefaultPixelsPerUnit;

    /// The whole texture, or the given part of it.
    static Sprite Create(std::shared_ptr<Texture> texture, std::optional<Rect> rect = std::nullopt,
                         Vec2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = kDefaultPixelsPerUnit);
    /// The whole picture at a content path (see Texture::Load).
    static Sprite Load(const std::string& contentPath, Vec2 pivot = {0.5f, 0.5f},
                       float pixelsPerUnit = kDefaultPixelsPerUnit);

    bool IsValid() const { return texture != nullptr && rect.width > 0.0f && rect.height > 0.0f; }
    explicit operator bool() const { return IsValid(); }
    /// Size of the shown part in pixels and in world units.
    Vec2 PixelSize() const { return {rect.width, rect.height}; }
    Vec2 WorldSize() const;
    /// Texture coordinates of the shown part for the device (origin top-left): min and max corners.
    Vec2 UvMin() const;
    Vec2 UvMax() const;

    friend bool operator==(const Sprite& a, const Sprite& b);
};

} // namespace engine
