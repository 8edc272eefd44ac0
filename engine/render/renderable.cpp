#include "engine/render/renderable.hpp"

namespace engine {

namespace {
std::vector<Renderable*>& Registry()
{
    static std::vector<Renderable*> items;
    return items;
}
std::uint64_t nextCreationOrder = 1;
} // namespace

Renderable::Renderable() : creationOrder_(nextCreationOrder++), registryIndex_(Registry().size())
{
    Registry().push_back(this);
}

Renderable::~Renderable()
{
    // Swap-remove keeps removal constant-time; the drawing order comes from sorting, not from here.
    auto& items = Registry();
    Renderable* last = items.back();
    items[registryIndex_] = last;
    last->registryIndex_ = registryIndex_;
    items.pop_back();
}

const std::vector<Renderable*>& Renderable::All()
{
    return Registry();
}

} // namespace engine
