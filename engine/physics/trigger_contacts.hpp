#pragma once
#include "engine/core/handle.hpp"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace engine {

class Collider2D;

/// The trigger overlaps between colliders and their delivery: entries and exits go to every
/// component on both objects, exits before entries, in a fixed order. Each overlap is entered once
/// and left once; a collider switched off leaves its overlaps at once.
class TriggerContacts
{
  public:
    /// Two overlapping colliders, keyed by their registration numbers (first < second).
    struct Overlap
    {
        std::uint64_t firstKey = 0;
        std::uint64_t secondKey = 0;
        Collider2D* first = nullptr;
        Collider2D* second = nullptr;
    };

    /// Makes `now` the current overlaps: reports the ones that ended, then the new ones.
    void Update(const std::vector<Overlap>& now);
    /// The collider is being switched off or destroyed: it leaves every overlap it is in.
    void Remove(const Collider2D& collider);
    void Clear() { current_.clear(); }

    std::size_t Count() const { return current_.size(); }
    bool Overlapping(const Collider2D& a, const Collider2D& b) const;

  private:
    using Key = std::pair<std::uint64_t, std::uint64_t>;
    struct Entry
    {
        Handle<Collider2D> first;
        Handle<Collider2D> second;
        // Set for a side when its entry starts to be reported; only a side that entered is owed an exit.
        bool firstEntered = false;
        bool secondEntered = false;
    };

    void DeliverEnter(const Key& key);
    static void DeliverExits(const Entry& entry);
    static void DeliverExit(const Handle<Collider2D>& self, const Handle<Collider2D>& other);

    std::map<Key, Entry> current_;
};

} // namespace engine
