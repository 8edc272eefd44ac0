/*
 * Gathers triangles in one vertex and index list and sends them as a single device call. Begin
 * must come first to set the device, and a last Flush must end the frame, since the next Begin
 * discards whatever is still waiting.
 */
#include "engine/render/draw_batch.hpp"

namespace engine {

void DrawBatch::Begin(RenderDevice& device)
{
    device_ = &device;
    texture_ = {};
    vertices_.clear();
    indices_.clear();
    drawCalls_ = 0;
    quads_ = 0;
}

void DrawBatch::Switch(TextureId texture)
{
    if (texture != texture_)
    {
        // Flush draws with texture_, so it has to run before the new texture is stored.
        Flush();
        texture_ = texture;
    }
}

void DrawBatch::AddQuad(TextureId texture, const std::array<Vertex, 4>& corners)
{
    Switch(texture);
    // Indices are shifted past the vertices already waiting: a second quad has base 4 and adds 4,
    // 5, 6, 4, 6, 7.
    const int base = static_cast<int>(vertices_.size());
    vertices_.insert(vertices_.end(), corners.begin(), corners.end());
    for (int i : {0, 1, 2, 0, 2, 3})
        indices_.push_back(base + i);
    ++quads_;
}

void DrawBatch::AddTriangles(TextureId texture, std::span<const Vertex> vertices, std::span<const int> indices)
{
    Switch(texture);
    const int base = static_cast<int>(vertices_.size());
    vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
    for (int i : indices)
        indices_.push_back(base + i);
}

void DrawBatch::Flush()
{
    if (device_ && !indices_.empty())
    {
        device_->DrawTriangles(texture_, vertices_, indices_);
        ++drawCalls_;
    }
    vertices_.clear();
    indices_.clear();
}

} // namespace engine
