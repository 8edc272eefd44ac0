/*
 * Gives the autoplayers their shared pointer helpers: find a button's centre, ask whether it can
 * be pressed, and click it.
 */
#include "app/autoplay/pointer_click.hpp"

#include "engine/core/game_object.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_button.hpp"

namespace app {

// Press and release fall in different frames, so code that polls the pointer once a frame sees
// both. Without an input system it ends at once.
engine::Sequence PointerClick(engine::Vec2 at)
{
    auto* input = engine::Input::Current();
    if (input == nullptr) co_return;
    input->QueuePointerMove(at);
    co_await engine::NextFrame{};
    input->QueuePointerDown(at);
    co_await engine::NextFrame{};
    input->QueuePointerUp(at);
    co_await engine::NextFrame{};
}

engine::Vec2 ScreenRectCentre(engine::GameObject& object)
{
    const engine::Rect r = engine::RectTransform::Of(object).ScreenRect();
    // A rectangle at x 100 with width 40 gives 120.
    return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
}

// Accepts null and answers false, also for an object hidden through a parent or without a
// UiButton.
bool ButtonPressable(const engine::GameObject* object)
{
    if (object == nullptr || !object->ActiveInHierarchy()) return false;
    const auto* ui = object->GetComponent<engine::UiButton>();
    return ui != nullptr && ui->IsInteractable();
}

} // namespace app
