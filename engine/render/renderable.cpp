/*
 * Keeps a per-world list of enabled renderables, which OnEnable joins and OnDisable or the
 * destructor leaves. Each renderable remembers its own index in that list, so it can be removed
 * without a search.
 */
#include "engine/render/renderable.hpp"

#include "engine/core/world.hpp"

namespace engine {

namespace {
constexpr std::size_t kNotListed = static_cast<std::size_t>(-1);

struct RenderableRegistry
{
    std::vector<Renderable*> items;
};

std::uint64_t nextCreationOrder = 1;
} // namespace

Renderable::Renderable() : creationOrder_(TakeCreationOrder()), registryIndex_(kNotListed) {}

std::uint64_t Renderable::TakeCreationOrder()
{
    return nextCreationOrder++;
}

Renderable::~Renderable()
{
    Unregister();
}

void Renderable::OnEnable()
{
    if (registryIndex_ != kNotListed) return;
    registry_ = &world().Local<RenderableRegistry>().items;
    registryIndex_ = registry_->size();
    registry_->push_back(this);
}

void Renderable::OnDisable()
{
    Unregister();
}

void Renderable::Unregister()
{
    if (registryIndex_ == kNotListed) return;
    // Swap-remove keeps removal constant-time; the drawing order comes from sorting, not from here.
    auto& items = *registry_;
    Renderable* last = items.back();
    items[registryIndex_] = last;
    // The moved item must learn its new index before this one is marked as not listed. When this
    // renderable is itself the last, both writes hit the same object, and the later kNotListed has
    // to win.
    last->registryIndex_ = registryIndex_;
    items.pop_back();
    registryIndex_ = kNotListed;
}

const std::vector<Renderable*>& Renderable::All(World& world)
{
    return world.Local<RenderableRegistry>().items;
}

} // namespace engine
