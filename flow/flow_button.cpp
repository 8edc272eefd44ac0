/*
 * Connects a button to a named operation of a component on the same object or above it. Start
 * checks that the name can be resolved and subscribes to the click; Pressed then resolves it again
 * and runs it.
 */
#include "flow/flow_button.hpp"

#include "engine/core/game_object.hpp"
#include "engine/log/format.hpp"
#include "engine/log/log.hpp"
#include "engine/ui/ui_button.hpp"

namespace {

// The walk begins at the button's own object and climbs to the root. The first component that
// knows the name wins, so a nearer one hides a farther one.
ButtonHandlerTarget* FindTarget(const engine::GameObject& from, const std::string& handler)
{
    for (const engine::GameObject* o = &from; o; o = o->Parent())
        for (const auto& component : o->Components())
            if (auto* target = dynamic_cast<ButtonHandlerTarget*>(component.get());
                target && target->HasButtonHandler(handler))
                return target;
    return nullptr;
}

} // namespace

void FlowButton::Start()
{
    auto* button = gameObject().GetComponent<engine::UiButton>();
    if (!button)
    {
        engine::Log::Error(
            engine::Format("Button \"{0}\" has no UiButton to bind \"{1}\" to", gameObject().name(), handler));
        return;
    }
    if (!FindTarget(gameObject(), handler))
    {
        engine::Log::Error(
            engine::Format("Button \"{0}\": no parent has the operation \"{1}\"", gameObject().name(), handler));
        return;
    }
    click_ = button->onClick.Subscribe([this] { Pressed(); });
}

void FlowButton::Pressed()
{
    // Looked up on each press: the target may sit on an object that was replaced meanwhile.
    if (ButtonHandlerTarget* target = FindTarget(gameObject(), handler)) target->HandleButton(handler);
}
