#pragma once
#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"
#include "engine/core/standard_subsystem.hpp"
#include "engine/ui/pointer_events.hpp"

#include <functional>
#include <vector>

namespace engine {

class GameObject;
class World;

/// Turns the primary pointer into UI events. Each frame it finds the topmost UI graphic under the
/// pointer (raycast targets only, canvases from the top, later siblings first, skipping groups that
/// do not block raycasts) and sends enter / exit / down / up / click / drag events to the handler
/// interfaces in pointer_events.hpp. Runs in BeginFrame, so add it after Input.
class EventSystem : public StandardSubsystem<EventSystem>
{
  public:
    /// Output pixels the held pointer must move before a drag begins.
    float dragThreshold = 10.0f;

    void BeginFrame(Engine& engine) override;
    /// One frame of pointer dispatch for the given pointer state (BeginFrame feeds it from Input).
    void Process(World& world, Vec2 position, bool wentDown, bool held, bool wentUp);

    /// Whether the pointer was over a UI graphic that blocks it, as of this frame's dispatch.
    bool IsPointerOverUi() const { return overUi_; }
    /// The topmost UI object a screen position hits, or nullptr.
    GameObject* RaycastUi(World& world, Vec2 screen) const;
    /// The object the pointer is over (UI first, then the extra raycasters), or nullptr.
    GameObject* HoveredObject() const { return data_.pointerCurrentRaycast.Get(); }
    const PointerEventData& pointer() const { return data_; }

    /// The object with keyboard focus (an input field), or nullptr.
    GameObject* Selected() const { return selected_.Get(); }
    void SetSelected(GameObject* object);

    /// A hit test for things outside the UI (world sprites), asked when no UI graphic is hit.
    using Raycaster = std::function<GameObject*(Vec2 screen)>;
    int AddRaycaster(Raycaster raycaster);
    void RemoveRaycaster(int id);

  private:
    void UpdateHover(GameObject* hit);
    void PointerDown(GameObject* hit);
    void PointerUp(GameObject* hit);
    void Drag(bool moved);

    struct RaycasterEntry
    {
        int id;
        Raycaster raycaster;
    };
    std::vector<RaycasterEntry> raycasters_;
    int nextRaycasterId_ = 1;
    PointerEventData data_;
    // The hovered object and its ancestors, which have been sent an enter and are owed an exit.
    std::vector<Handle<GameObject>> entered_;
    std::vector<GameObject*> chain_;
    Handle<GameObject> selected_;
    Vec2 lastPosition_{0.0f};
    bool hasLastPosition_ = false;
    bool overUi_ = false;
};

} // namespace engine
