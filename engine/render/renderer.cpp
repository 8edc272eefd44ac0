#include "engine/render/renderer.hpp"

#include "engine/core/content_path.hpp"
#include "engine/core/engine.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/device_link.hpp"
#include "engine/render/renderable.hpp"
#include "engine/render/sorting_group.hpp"
#include "engine/ui/ui_renderer.hpp"

#include <algorithm>
#include <future>
#include <tuple>

namespace engine {

Renderer::Renderer(RenderDevice& device)
    : device_(device), link_(std::make_shared<DeviceLink>(DeviceLink{&device, 0})), textures_(link_), text_(device)
{
}

Renderer::~Renderer()
{
    // A decode under way reads through the device: it ends before the device can go.
    ReleasePrepared();
    // The device may already be gone (subsystems die in the order they were added), so textures
    // released from here on must not reach it.
    link_->device = nullptr;
}

void Renderer::PrepareForNextScene(const std::string& contentPath)
{
    std::shared_ptr<Texture> picture = textures_.Load(contentPath);
    for (const auto& held : prepared_)
        if (held == picture) return;
#ifndef __EMSCRIPTEN__ // the page has one thread; there the picture is only held
    if (!picture->IsPlaceholder() && picture->IsReloadable() && !picture->IsUploaded() &&
        !picture->HasPixelsInMemory() && !picture->HasPendingDecode())
    {
        RenderDevice* device = &device_;
        const std::string file = ContentPath(contentPath);
        picture->SetPendingDecode(
            std::async(std::launch::async, [device, file] { return device->LoadImageToDraw(file); }).share());
    }
#endif
    prepared_.push_back(std::move(picture));
    preparedSeenLoad_ = false;
}

void Renderer::ReleasePrepared()
{
    for (const auto& picture : prepared_)
        picture->DropPendingDecode();
    prepared_.clear();
}

void Renderer::Draw(Engine& engine)
{
    const bool loaded = engine.scenes().LoadCount() != scenesLoaded_;
    scenesLoaded_ = engine.scenes().LoadCount();
    if (loaded && !prepared_.empty()) preparedSeenLoad_ = true;
    // Held for the coming scene, not drawn by this one: the sweep after the load must keep them.
    for (const auto& picture : prepared_)
        picture->MarkWanted(*link_);
    // The old scene's pictures that the new one did not take go before the new ones are decoded.
    if (loaded) textures_.ReleaseUnused(0);
    Render(engine.world());
    // The frame of a load shows the new scene before its components started (they may still set
    // pictures), so pictures held but not drawn are let go a frame later.
    if (loaded)
        sweepAfterFrame_ = link_->frame + 1;
    else if (sweepAfterFrame_ != 0 && link_->frame >= sweepAfterFrame_)
    {
        // The new scene has taken what it draws of the prepared pictures by now.
        if (preparedSeenLoad_) ReleasePrepared();
        textures_.ReleaseUnused(sweepAfterFrame_);
        sweepAfterFrame_ = 0;
    }
}

void Renderer::Render(World& world)
{
    ++link_->frame;
    const PixelRect viewport = device_.Viewport();
    const Vec2 screen(static_cast<float>(viewport.width), static_cast<float>(viewport.height));
    stats_ = {};
    batch_.Begin(device_);

    Camera* camera = Camera::Main(world);
    device_.Clear(camera ? camera->backgroundColor : Colors::Black);

    if (camera && camera->orthographicSize > 0.0f)
    {
        items_.clear();
        const bool grouped = SortingGroup::AnyEnabled();
        for (Renderable* r : Renderable::All(world))
            if (r->IsDrawn())
            {
                Item item{r->sortingLayer,
                          r->sortingOrder,
                          r->CreationOrder(),
                          r->sortingLayer,
                          r->sortingOrder,
                          r->CreationOrder(),
                          r};
                if (grouped)
                    if (const SortingGroup* group = SortingGroup::Nearest(r->gameObject()))
                    {
                        item.groupLayer = group->sortingLayer;
                        item.groupOrder = group->sortingOrder;
                        item.groupCreation = group->CreationOrder();
                    }
                items_.push_back(item);
            }
        std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
            return std::tie(a.groupLayer, a.groupOrder, a.groupCreation, a.layer, a.order, a.creation) <
                   std::tie(b.groupLayer, b.groupOrder, b.groupCreation, b.layer, b.order, b.creation);
        });
        const Mat4 worldToScreen = camera->WorldToScreenMatrix();
        WorldDrawContext context{batch_, text_, link_, worldToScreen, camera->PixelsPerUnit(), screen};
        for (const Item& item : items_)
            item.renderable->DrawWorld(context);
        stats_.renderables = static_cast<int>(items_.size());
    }
    batch_.Flush();

    stats_.uiGraphics = DrawUserInterface(*this, world);
    batch_.Flush();

    stats_.drawCalls = batch_.DrawCalls();
    stats_.quads = batch_.Quads();
    text_.EndFrame();
}

} // namespace engine
