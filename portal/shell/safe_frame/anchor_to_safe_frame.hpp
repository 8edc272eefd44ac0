#pragma once

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

namespace Zelvor::SafeFrame {

/// Lays a UI object out in the safe frame instead of the whole view: its designed anchors and
/// position count in the frame, and it is scaled with the frame (one unit of the canvas's reference
/// resolution spans as much of the frame as it does of a 16:9 view). A menu in a corner thus keeps
/// to the frame's corner, clear of the strips, and moves with it on the very frame the view changes.
/// For an object whose parent is a root canvas that covers the whole output; without a safe frame,
/// or under a canvas that keeps to its reference frame itself, the design stands.
class AnchorToSafeFrame : public engine::Component
{
  public:
    /// Places the object after the frame's current shape; done again whenever that shape changes.
    void Follow();

  protected:
    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;

  private:
    struct Placement
    {
        engine::Vec2 anchorMin{0.5f, 0.5f};
        engine::Vec2 anchorMax{0.5f, 0.5f};
        engine::Vec2 position{0.0f, 0.0f};
        engine::Vec3 scale{1.0f, 1.0f, 1.0f};
        bool operator==(const Placement&) const = default;
    };
    Placement Target() const;

    Placement design_;
    Placement applied_;
    bool captured_ = false;
};

} // namespace Zelvor::SafeFrame
