#pragma once

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

namespace Zelvor::SafeFrame {

/// The safe frame for a UI object that a root canvas lays out over the whole view: its designed
/// anchors and position count in the safe frame instead, and it is scaled so that one unit of the
/// canvas's reference resolution spans as much of the frame as it does of a view of the frame's own
/// shape. A menu in a corner thus stays in the frame's corner, clear of the strips, at the size it
/// has on a 16:9 view, and follows the frame within the frame the view changes. Without a safe frame
/// (or a canvas above) the design stands.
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
