/*
 * Builds sprites and converts their pixel rectangle, which counts from the bottom-left, into world
 * sizes and top-left texture coordinates; a null texture gives a default sprite, which IsValid
 * rejects.
 */
#include "engine/render/sprite.hpp"

namespace engine {

Sprite Sprite::Create(std::shared_ptr<Texture> texture, std::optional<Rect> rect, Vec2 pivot, float pixelsPerUnit)
{
    Sprite sprite;
    if (!texture) return sprite;
    // The size has to be read here, since the move on the next line empties `texture`.
    sprite.rect = rect ? *rect : Rect{0.0f, 0.0f, texture->Size().x, texture->Size().y};
    sprite.texture = std::move(texture);
    sprite.pivot = pivot;
    sprite.pixelsPerUnit = pixelsPerUnit > 0.0f ? pixelsPerUnit : kDefaultPixelsPerUnit;
    return sprite;
}

Sprite Sprite::Load(const std::string& contentPath, Vec2 pivot, float pixelsPerUnit)
{
    return Create(Texture::Load(contentPath), std::nullopt, pivot, pixelsPerUnit);
}

Vec2 Sprite::WorldSize() const
{
    return PixelSize() / pixelsPerUnit;
}

Vec2 Sprite::UvMin() const
{
    if (!texture || texture->width() == 0 || texture->height() == 0) return Vec2(0.0f);
    const Vec2 size = texture->Size();
    // The device's v runs downwards, so the upper edge gives the smaller v: a part with y 0 and
    // height 25 in a texture 100 high spans v 0.75 to 1.
    return {rect.x / size.x, 1.0f - (rect.y + rect.height) / size.y};
}

Vec2 Sprite::UvMax() const
{
    if (!texture || texture->width() == 0 || texture->height() == 0) return Vec2(1.0f);
    const Vec2 size = texture->Size();
    return {(rect.x + rect.width) / size.x, 1.0f - rect.y / size.y};
}

bool operator==(const Sprite& a, const Sprite& b)
{
    return a.texture == b.texture && a.rect.x == b.rect.x && a.rect.y == b.rect.y && a.rect.width == b.rect.width &&
           a.rect.height == b.rect.height && a.pivot == b.pivot && a.pixelsPerUnit == b.pixelsPerUnit;
}

} // namespace engine
