#include "toolkit/back_key_stack.hpp"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

struct Entry
{
    const void* owner;
    std::function<void()> onBack;
};

std::vector<Entry>& Entries()
{
    static std::vector<Entry> entries;
    return entries;
}

} // namespace

void BackKeyStack::Push(const void* owner, std::function<void()> onBack)
{
    Remove(owner);
    Entries().push_back({owner, std::move(onBack)});
}

void BackKeyStack::Remove(const void* owner)
{
    auto& entries = Entries();
    entries.erase(std::remove_if(entries.begin(), entries.end(), [owner](const Entry& e) { return e.owner == owner; }),
                  entries.end());
}

bool BackKeyStack::Empty()
{
    return Entries().empty();
}

void BackKeyStack::Clear()
{
    Entries().clear();
}

bool BackKeyStack::HandleTop()
{
    if (Entries().empty()) return false;
    // Copied: the handler usually removes its own entry while it runs.
    std::function<void()> onBack = Entries().back().onBack;
    if (onBack) onBack();
    return true;
}
