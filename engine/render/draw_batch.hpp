#pragma once
#include "engine/platform/render_device.hpp"

#include <array>
#include <span>
#include <vector>

namespace engine {

/// Collects triangles that share a texture and hands them to the device in one call. A change of
/// texture (or an explicit Flush) sends what was collected. Its buffers are reused frame to frame.
class DrawBatch
{
  public:
    void Begin(RenderDevice& device);
    /// A quad of four corners in order around its edge (drawn as triangles 0-1-2 and 0-2-3).
    void AddQuad(TextureId texture, const std::array<Vertex, 4>& corners);
    void AddTriangles(TextureId texture, std::span<const Vertex> vertices, std::span<const int> indices);
    void Flush();

    /// Device calls and quads since Begin.
    int DrawCalls() const { return drawCalls_; }
    int Quads() const { return quads_; }

  private:
    void Switch(TextureId texture);

    RenderDevice* device_ = nullptr;
    TextureId texture_;
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
    int drawCalls_ = 0;
    int quads_ = 0;
};

} // namespace engine
