#pragma once
#include "engine/core/component.hpp"

#include <cstdint>

namespace engine {

class GameObject;

/// Draws the sprites and world texts on its object and its descendants as one unit (a held card's
/// back, picture and texts rise together): they sort first by the nearest enabled group's
/// sortingLayer, sortingOrder and creation, then by their own layer, order and creation. Outside
/// renderables compare their own layer and order with the group's.
class SortingGroup : public Component
{
  public:
    SortingGroup();

    int sortingLayer = 0;
    int sortingOrder = 0;

    std::uint64_t CreationOrder() const { return creationOrder_; }

    /// The enabled group on the object or nearest above it, or nullptr.
    static const SortingGroup* Nearest(const GameObject& object);
    /// Whether any group is enabled on an active object, so the drawing can skip the look-up.
    static bool AnyEnabled() { return enabledCount_ > 0; }

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    std::uint64_t creationOrder_;
    static inline int enabledCount_ = 0;
};

} // namespace engine
