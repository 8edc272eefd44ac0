#include "engine/core/object.hpp"

#include <vector>

namespace engine {
namespace {

struct Slot
{
    Object* object = nullptr;
    // Advanced every time the slot is freed, so ids taken before no longer match.
    std::uint32_t generation = 1;
};

// All engine code runs on the main thread, so the table needs no lock.
struct HandleTable
{
    std::vector<Slot> slots{1}; // slot 0 stays empty
    std::vector<std::uint32_t> freeList;
    std::size_t live = 0;
};

HandleTable& Table()
{
    static HandleTable table;
    return table;
}

} // namespace

Object::Object()
{
    auto& table = Table();
    std::uint32_t index;
    if (!table.freeList.empty())
    {
        index = table.freeList.back();
        table.freeList.pop_back();
    }
    else
    {
        index = static_cast<std::uint32_t>(table.slots.size());
        table.slots.emplace_back();
    }
    table.slots[index].object = this;
    id_ = {index, table.slots[index].generation};
    ++table.live;
}

Object::~Object()
{
    auto& table = Table();
    auto& slot = table.slots[id_.index];
    slot.object = nullptr;
    ++slot.generation;
    table.freeList.push_back(id_.index);
    --table.live;
}

Object* Object::Resolve(HandleId id)
{
    auto& table = Table();
    if (id.index == 0 || id.index >= table.slots.size()) return nullptr;
    const auto& slot = table.slots[id.index];
    return slot.generation == id.generation ? slot.object : nullptr;
}

std::size_t Object::LiveCount()
{
    return Table().live;
}

} // namespace engine
