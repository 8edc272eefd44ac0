/*
 * Places a sprite's quad around its pivot and carries it through the object's transform.
 * WorldCorners and WorldBounds stop in world space, while DrawWorld goes on to the screen, skips
 * what lies outside it and adds a coloured copy, a grey copy or both to the batch.
 */
#include "engine/render/sprite_renderer.hpp"

#include "engine/core/transform.hpp"
#include "engine/log/format.hpp"
#include "engine/log/log.hpp"
#include "engine/render/draw_batch.hpp"
#include "engine/render/quad.hpp"

#include <algorithm>

namespace engine {

void SpriteRenderer::SetFloat(std::string_view parameter, float value)
{
    if (parameter == kEffectAmount)
        effectAmount = value;
    else
        Log::Warning(Format("Sprite drawing has no parameter \"{0}\"", parameter));
}

float SpriteRenderer::GetFloat(std::string_view parameter) const
{
    return parameter == kEffectAmount ? effectAmount : 0.0f;
}

std::array<Vec3, 4> SpriteRenderer::WorldCorners() const
{
    const Vec2 size = sprite.WorldSize();
    // Puts the pivot on the local origin: a 2 x 1 sprite with pivot (0.5, 0) spans x -1 to 1 and y
    // 0 to 1.
    const Vec2 min = -sprite.pivot * size;
    const Vec2 max = min + size;
    const Mat4 m = transform().LocalToWorldMatrix();
    const auto at = [&](float x, float y) { return Vec3(m * Vec4(x, y, 0.0f, 1.0f)); };
    return {at(min.x, min.y), at(max.x, min.y), at(max.x, max.y), at(min.x, max.y)};
}

Rect SpriteRenderer::WorldBounds() const
{
    const auto corners = WorldCorners();
    // Starting from a real corner instead of zero keeps the world origin from stretching the box.
    Vec2 lo(corners[0]);
    Vec2 hi(corners[0]);
    for (const Vec3& c : corners)
    {
        lo = glm::min(lo, Vec2(c));
        hi = glm::max(hi, Vec2(c));
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

void SpriteRenderer::DrawWorld(WorldDrawContext& context)
{
    if (!sprite.IsValid()) return;
    const Vec2 size = sprite.WorldSize();
    const Vec2 min = -sprite.pivot * size;
    Vec2 uvMin = sprite.UvMin();
    Vec2 uvMax = sprite.UvMax();
    // Only texture coordinates swap, so the picture mirrors inside an unmoved quad, about its
    // centre and not its pivot.
    if (flipX) std::swap(uvMin.x, uvMax.x);
    if (flipY) std::swap(uvMin.y, uvMax.y);
    const Mat4 toScreen = context.worldToScreen * transform().LocalToWorldMatrix();
    std::array<Vertex, 4> quad = MakeQuad(toScreen, min, min + size, uvMin, uvMax, color);

    Vec2 lo = quad[0].position;
    Vec2 hi = quad[0].position;
    for (const Vertex& v : quad)
    {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    // Returning before DeviceTexture also spares the upload of a picture that is off screen.
    if (hi.x < 0.0f || hi.y < 0.0f || lo.x > context.screenSize.x || lo.y > context.screenSize.y) return;

    // The grey copy is drawn over the picture with the amount as its opacity: exact for opaque
    // pixels; at 1 only the grey copy is drawn, so the colours cannot show through.
    const float amount = std::clamp(effectAmount, 0.0f, 1.0f);
    if (amount < 1.0f) context.batch.AddQuad(sprite.texture->DeviceTexture(context.link), quad);
    if (amount > 0.0f)
    {
        // Scales the alpha instead of replacing it: a vertex alpha of 0.8 and an amount of 0.25
        // give 0.2.
        for (Vertex& v : quad)
            v.color.a *= amount;
        context.batch.AddQuad(sprite.texture->DeviceTexture(context.link, true), quad);
    }
}

} // namespace engine
