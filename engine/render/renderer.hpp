#pragma once
#include "engine/core/standard_subsystem.hpp"
#include "engine/platform/render_device.hpp"
#include "engine/render/draw_batch.hpp"
#include "engine/render/text_cache.hpp"
#include "engine/render/texture_cache.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Renderable;
class World;
struct DeviceLink;

/// Draws each frame through a RenderDevice: clears to the main camera's background, draws the
/// world's visible renderables in sorting order (layer, order, creation; see SortingGroup), then
/// the UI canvases on top. Consecutive quads with the same texture go to the device in one call.
/// It does not own the device; textures it uploaded are released while both live, and are simply
/// forgotten (never touched) once the renderer is gone. After a scene load, once the new scene has
/// run and drawn a frame, pictures nobody holds any more are freed and those held but not drawn
/// give back their memory (TextureCache::ReleaseUnused).
class Renderer : public StandardSubsystem<Renderer>
{
  public:
    explicit Renderer(RenderDevice& device);
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    RenderDevice& device() const { return device_; }
    TextureCache& textures() { return textures_; }
    TextCache& text() { return text_; }
    DrawBatch& batch() { return batch_; }
    const std::shared_ptr<DeviceLink>& link() const { return link_; }

    /// Gets a picture ready for the scene about to be loaded: its file is decoded on a thread of its
    /// own while the current scene goes on (a fade-out), and the picture is held until the next scene
    /// has drawn its first frames; the frame that first draws it only uploads it. A scene's preparer
    /// (SceneManager::SetPreparer) calls it.
    void PrepareForNextScene(const std::string& contentPath);
    /// Pictures held for the next scene.
    std::size_t PreparedCount() const { return prepared_.size(); }

    void Draw(Engine& engine) override;
    /// Draws one frame of the world now (Draw calls this).
    void Render(World& world);

    struct FrameStats
    {
        int renderables = 0;
        int uiGraphics = 0;
        int drawCalls = 0;
        int quads = 0;
    };
    const FrameStats& LastFrame() const { return stats_; }

  private:
    // The nearest sorting group's key (or the renderable's own when it has none), then its own.
    struct Item
    {
        int groupLayer;
        int groupOrder;
        std::uint64_t groupCreation;
        int layer;
        int order;
        std::uint64_t creation;
        Renderable* renderable;
    };

    RenderDevice& device_;
    std::shared_ptr<DeviceLink> link_;
    // Scene loads seen, and the frame after which pictures the new scene did not draw are freed.
    std::uint64_t scenesLoaded_ = 0;
    std::uint64_t sweepAfterFrame_ = 0;
    // Held for the scene to come; let go at the sweep after its load.
    std::vector<std::shared_ptr<Texture>> prepared_;
    bool preparedSeenLoad_ = false;
    void ReleasePrepared();
    TextureCache textures_;
    TextCache text_;
    DrawBatch batch_;
    std::vector<Item> items_;
    FrameStats stats_;
};

} // namespace engine
