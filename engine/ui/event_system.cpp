/*
 * Turns the pointer state of one frame into calls on handler components. Process finds the object
 * under the pointer, first in the UI and then through the added raycasters, stores it in data_,
 * and runs hover, press, drag and release in that order. data_ also carries the pressed and
 * dragged objects from one frame to the next. Handlers may destroy objects or change the
 * selection, so these are kept as handles and read again after calls.
 */
#include "engine/ui/event_system.hpp"

#include "engine/core/engine.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/ui_graphic.hpp"
#include "engine/ui/ui_tree.hpp"

#include <algorithm>

namespace engine {

namespace {
// The enabled components of an object that implement H, as handles: a handler may destroy or
// add components while the others are being called.
template <class H> std::vector<Handle<Component>> HandlersOn(const GameObject& object)
{
    std::vector<Handle<Component>> found;
    for (const auto& c : object.Components())
        if (c->IsActiveAndEnabled() && dynamic_cast<H*>(c.get())) found.emplace_back(c.get());
    return found;
}

// Each handle is checked again just before its call, so a component destroyed or disabled by an
// earlier handler is skipped. The result tells whether handlers were found, not whether one was
// still there to be called.
template <class H, class Fn> bool Execute(GameObject* object, Fn&& call)
{
    if (!object) return false;
    const auto handlers = HandlersOn<H>(*object);
    for (const auto& handle : handlers)
        if (Component* c = handle.Get(); c && c->IsActiveAndEnabled()) call(*dynamic_cast<H*>(c));
    return !handlers.empty();
}

// Finds the nearest object, from start upwards, with an enabled H component; this lets a press on
// a label reach the button around it.
template <class H> GameObject* HandlerObject(GameObject* start)
{
    for (GameObject* o = start; o; o = o->Parent())
        if (!HandlersOn<H>(*o).empty()) return o;
    return nullptr;
}

// Only the nearest object with a handler gets the event; it does not travel on to that object's
// parents.
template <class H, class Fn> GameObject* ExecuteHierarchy(GameObject* start, Fn&& call)
{
    GameObject* target = HandlerObject<H>(start);
    Execute<H>(target, call);
    return target;
}
} // namespace

void EventSystem::BeginFrame(Engine& engine)
{
    const Input* input = engine.Get<Input>();
    if (!input) return;
    Process(engine.world(), input->PointerPosition(), input->PointerWentDown(), input->PointerHeld(),
            input->PointerWentUp());
}

namespace {
// Reused between hit tests of one world.
struct RaycastScratch
{
    std::vector<UiGraphicEntry> entries;
};
} // namespace

GameObject* EventSystem::RaycastUi(World& world, Vec2 screen) const
{
    auto& entries = world.Local<RaycastScratch>().entries;
    const std::vector<Canvas*> canvases = Canvas::RootCanvases(world);
    // RootCanvases lists the bottom canvas first, so walking backwards asks the topmost one first,
    // and the first graphic that accepts the point wins.
    for (auto canvas = canvases.rbegin(); canvas != canvases.rend(); ++canvas)
    {
        entries.clear();
        CollectCanvasGraphics(**canvas, entries);
        for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry)
            if (entry->graphic->raycastTarget && entry->blocksRaycasts && entry->graphic->HitTest(screen))
                return &entry->graphic->gameObject();
    }
    return nullptr;
}

// Press comes before release, so a tap that starts and ends within one frame still gets its down,
// up and click.
void EventSystem::Process(World& world, Vec2 position, bool wentDown, bool held, bool wentUp)
{
    GameObject* hit = RaycastUi(world, position);
    // Set before the added raycasters are asked, so a hit in the world does not count as being
    // over the UI.
    overUi_ = hit != nullptr;
    for (std::size_t i = 0; !hit && i < raycasters_.size(); ++i)
        hit = raycasters_[i].raycaster(position);

    const bool moved = hasLastPosition_ && position != lastPosition_;
    // The first frame has no earlier position and reports no movement, instead of a jump from the
    // origin.
    data_.delta = hasLastPosition_ ? position - lastPosition_ : Vec2(0.0f);
    data_.position = position;
    data_.pointerCurrentRaycast = hit;
    data_.used = false;
    lastPosition_ = position;
    hasLastPosition_ = true;

    UpdateHover(hit);
    if (wentDown) PointerDown(hit);
    if (held || wentDown) Drag(moved);
    if (wentUp) PointerUp(hit);
}

void EventSystem::UpdateHover(GameObject* hit)
{
    // Unchanged hover (the usual frame) costs one comparison.
    if (!entered_.empty() && entered_.front().Get() == hit && hit) return;
    chain_.clear();
    for (GameObject* o = hit; o; o = o->Parent())
        chain_.push_back(o);
    const auto inChain = [&](GameObject* o) { return std::find(chain_.begin(), chain_.end(), o) != chain_.end(); };

    // Exits first, bottom up, to what the pointer left; then enters, bottom up, to what it newly
    // reached. Objects that stay under the pointer (a panel around the button) hear nothing.
    std::vector<GameObject*> stayed;
    for (const auto& handle : entered_)
    {
        GameObject* o = handle.Get();
        if (!o) continue;
        if (inChain(o))
            stayed.push_back(o);
        else
            Execute<IPointerExitHandler>(o, [&](IPointerExitHandler& h) { h.OnPointerExit(data_); });
    }
    entered_.clear();
    for (GameObject* o : chain_)
    {
        if (std::find(stayed.begin(), stayed.end(), o) == stayed.end())
            Execute<IPointerEnterHandler>(o, [&](IPointerEnterHandler& h) { h.OnPointerEnter(data_); });
        // Every object in the chain is recorded, with or without handlers, in the same bottom-up
        // order.
        entered_.emplace_back(o);
    }
}

void EventSystem::PointerDown(GameObject* hit)
{
    data_.pressPosition = data_.position;
    data_.dragging = false;
    GameObject* pressed =
        ExecuteHierarchy<IPointerDownHandler>(hit, [&](IPointerDownHandler& h) { h.OnPointerDown(data_); });
    // An object that handles clicks but not presses still becomes the pressed one, so that
    // PointerUp can click it.
    if (!pressed) pressed = HandlerObject<IPointerClickHandler>(hit);
    data_.pointerPress = pressed;
    // Looked up separately from the press, so a button can take the press while a panel above it
    // takes the drag.
    data_.pointerDrag = HandlerObject<IDragHandler>(hit);
    // With nothing selectable under the pointer this passes null and clears the selection.
    SetSelected(HandlerObject<ISelectHandler>(hit));
}

void EventSystem::Drag(bool moved)
{
    GameObject* dragged = data_.pointerDrag.Get();
    if (!dragged) return;
    if (!data_.dragging)
    {
        const Vec2 travel = data_.position - data_.pressPosition;
        // Compares squares, which saves a root. With a threshold of 10, a travel of (6, 8) gives
        // 36 + 64 = 100 and starts the drag.
        if (glm::dot(travel, travel) < dragThreshold * dragThreshold) return;
        data_.dragging = true;
        // A press on something other than the dragged object ends as the drag starts: no click.
        if (GameObject* pressed = data_.pointerPress.Get(); pressed && pressed != dragged)
        {
            Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(data_); });
            data_.pointerPress.Reset();
        }
        Execute<IBeginDragHandler>(dragged, [&](IBeginDragHandler& h) { h.OnBeginDrag(data_); });
        // Makes the first OnDrag follow OnBeginDrag in the same frame.
        moved = true;
    }
    // The handle is read again, as OnBeginDrag may have destroyed the object.
    if (moved) Execute<IDragHandler>(data_.pointerDrag.Get(), [&](IDragHandler& h) { h.OnDrag(data_); });
}

void EventSystem::PointerUp(GameObject* hit)
{
    GameObject* pressed = data_.pointerPress.Get();
    if (pressed) Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(data_); });
    // A click needs the pressed object to have survived its up event and to be the nearest click
    // handler under the release point; sliding off a button before letting go gives no click.
    if (pressed && data_.pointerPress.Get() == pressed && HandlerObject<IPointerClickHandler>(hit) == pressed)
        Execute<IPointerClickHandler>(pressed, [&](IPointerClickHandler& h) { h.OnPointerClick(data_); });
    if (data_.dragging)
    {
        // The drop is sent before the end of the drag, while data_ still names the dragged object.
        ExecuteHierarchy<IDropHandler>(hit, [&](IDropHandler& h) { h.OnDrop(data_); });
        Execute<IEndDragHandler>(data_.pointerDrag.Get(), [&](IEndDragHandler& h) { h.OnEndDrag(data_); });
    }
    data_.pointerPress.Reset();
    data_.pointerDrag.Reset();
    data_.dragging = false;
}

void EventSystem::SetSelected(GameObject* object)
{
    GameObject* previous = selected_.Get();
    if (previous == object) return;
    // Stored before the handlers run, so OnDeselect already sees the new selection. If it selects
    // something else, the check below skips the outdated OnSelect.
    selected_ = object;
    if (previous) Execute<IDeselectHandler>(previous, [](IDeselectHandler& h) { h.OnDeselect(); });
    if (object && selected_.Get() == object) Execute<ISelectHandler>(object, [](ISelectHandler& h) { h.OnSelect(); });
}

int EventSystem::AddRaycaster(Raycaster raycaster)
{
    // Ids only count up, so removing one raycaster never affects another that was added later.
    const int id = nextRaycasterId_++;
    raycasters_.push_back({id, std::move(raycaster)});
    return id;
}

void EventSystem::RemoveRaycaster(int id)
{
    std::erase_if(raycasters_, [id](const RaycasterEntry& e) { return e.id == id; });
}

} // namespace engine
