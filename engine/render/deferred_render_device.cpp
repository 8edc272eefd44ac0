#include "engine/render/deferred_render_device.hpp"

#include <cstring>
#include <utility>

namespace engine {

bool DeferredRenderDevice::Command::operator==(const Command& other) const
{
    const auto sameClip = [](const std::optional<PixelRect>& a, const std::optional<PixelRect>& b) {
        if (a.has_value() != b.has_value()) return false;
        return !a || (a->x == b->x && a->y == b->y && a->width == b->width && a->height == b->height);
    };
    return kind == other.kind && color.r == other.color.r && color.g == other.color.g && color.b == other.color.b &&
           color.a == other.color.a && texture.value == other.texture.value && firstVertex == other.firstVertex &&
           vertexCount == other.vertexCount && firstIndex == other.firstIndex && indexCount == other.indexCount &&
           sameClip(clip, other.clip);
}

bool DeferredRenderDevice::SameAsLastSubmitted() const
{
    static_assert(sizeof(Vertex) == 8 * sizeof(float), "vertices are compared as plain floats");
    return lastValid_ && commands_ == lastCommands_ && indices_ == lastIndices_ &&
           vertices_.size() == lastVertices_.size() &&
           (vertices_.empty() ||
            std::memcmp(vertices_.data(), lastVertices_.data(), vertices_.size() * sizeof(Vertex)) == 0);
}

bool DeferredRenderDevice::SubmitIfChanged()
{
    if (!submitted_ && !SameAsLastSubmitted()) Submit();
    return std::exchange(fresh_, false);
}

DeferredRenderDevice::~DeferredRenderDevice()
{
    ReleasePendingTextures();
}

void DeferredRenderDevice::ReleasePendingTextures()
{
    for (TextureId texture : pendingDestroy_)
        target_.DestroyTexture(texture);
    pendingDestroy_.clear();
}

void DeferredRenderDevice::Clear(Color color)
{
    // The previous frame can no longer be read back, so what it used may go now.
    ReleasePendingTextures();
    commands_.clear();
    vertices_.clear();
    indices_.clear();
    submitted_ = false;
    commands_.push_back({Command::Kind::Clear, color, {}, 0, 0, 0, 0, std::nullopt});
}

void DeferredRenderDevice::DrawTriangles(TextureId texture, std::span<const Vertex> vertices,
                                         std::span<const int> indices)
{
    // The offsets are taken before the inserts below, so they mark where this call's data will
    // start: after one quad of 4 vertices and 6 indices, the next draw gets firstVertex 4 and
    // firstIndex 6. Offsets stay valid when the vectors reallocate; pointers would not.
    Command command{Command::Kind::Draw, {},          texture, vertices_.size(), vertices.size(), indices_.size(),
                    indices.size(),      std::nullopt};
    vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
    indices_.insert(indices_.end(), indices.begin(), indices.end());
    commands_.push_back(command);
    submitted_ = false;
}

void DeferredRenderDevice::SetClip(std::optional<PixelRect> clip)
{
    commands_.push_back({Command::Kind::Clip, {}, {}, 0, 0, 0, 0, clip});
    submitted_ = false;
}

void DeferredRenderDevice::Submit()
{
    if (submitted_) return;
    submitted_ = true;
    // Replayed from the last clear, so a frame that was already partly submitted is drawn whole.
    target_.SetClip(std::nullopt);
    for (const Command& command : commands_)
    {
        switch (command.kind)
        {
        case Command::Kind::Clear:
            target_.Clear(command.color);
            break;
        case Command::Kind::Draw:
            target_.DrawTriangles(command.texture,
                                  std::span<const Vertex>(vertices_.data() + command.firstVertex, command.vertexCount),
                                  std::span<const int>(indices_.data() + command.firstIndex, command.indexCount));
            break;
        case Command::Kind::Clip:
            target_.SetClip(command.clip);
            break;
        }
    }
    target_.SetClip(std::nullopt);
    lastCommands_ = commands_;
    lastVertices_ = vertices_;
    lastIndices_ = indices_;
    lastValid_ = true;
    fresh_ = true;
}

Image DeferredRenderDevice::ReadPixels()
{
    Submit();
    return target_.ReadPixels();
}

} // namespace engine
