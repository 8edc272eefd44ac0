/*
 * Polls the keyboard and the touch component once per Update and overwrites the three public
 * results, so game code reads the current frame's state and no press is queued. Awake looks the
 * touch component up once and keeps a handle; Update resolves that handle anew and treats a
 * missing component as an untouched screen.
 */
#include "input/gamepad/game_controller.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/platform/platform_info.hpp"

namespace GameInputController {

void GameController::Awake()
{
    touchController = gameObject().GetComponent<TouchController>();
    if (engine::PlatformInfo::Kind() == engine::PlatformKind::Web)
        if (engine::GameObject* controls = gameObject().Child(0)) controls->SetActive(false);
}

void GameController::Update()
{
    // The results are fields that keep their last values, so they must be cleared before
    // returning; otherwise a Left held when active turned false would stay Left.
    if (!active)
    {
        horizontal = Direction::None;
        vertical = Direction::None;
        action = Action::Release;
        return;
    }
    // Without an engine the pointer is null, held() answers false for every key and touch alone
    // decides.
    const engine::Input* input = world().engine() ? world().engine()->Get<engine::Input>() : nullptr;
    const auto held = [&](engine::Key key) { return input && input->KeyHeld(key); };
    // A controller switched off with its object (the web build) gives nothing.
    const TouchController* touch = touchController.Get();
    const bool touchOn = touch && touch->IsActiveAndEnabled();
    const TouchDirection touchHorizontal = touchOn ? touch->horizontal : TouchDirection::None;
    const TouchDirection touchVertical = touchOn ? touch->vertical : TouchDirection::None;
    const bool touchPress = touchOn && touch->action == TouchAction::Press;

    // Left wins over right and up over down, whichever source gives them.
    if (held(engine::Key::Left) || touchHorizontal == TouchDirection::Left)
        horizontal = Direction::Left;
    else if (held(engine::Key::Right))
        horizontal = Direction::Right;
    else if (touchHorizontal == TouchDirection::Right)
        horizontal = Direction::Right;
    else
        horizontal = Direction::None;

    if (held(engine::Key::Up) || touchVertical == TouchDirection::Up)
        vertical = Direction::Up;
    else if (held(engine::Key::Down))
        vertical = Direction::Down;
    else if (touchVertical == TouchDirection::Down)
        vertical = Direction::Down;
    else
        vertical = Direction::None;

    const bool spaceDown = input && input->KeyWentDown(engine::Key::Space);
    // Space gives Press only in the frame it goes down, while a held up arrow (with spaceAndUp) or
    // a finger kept on the button gives Press every frame.
    action = (spaceDown || (spaceAndUp && held(engine::Key::Up)) || touchPress) ? Action::Press : Action::Release;
}

} // namespace GameInputController
