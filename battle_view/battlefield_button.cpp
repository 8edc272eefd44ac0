/*
 * Polls the pointer in Update and turns a press and a release over the object's collider into one
 * call on the parent battlefield, chosen by action.
 */
#include "battle_view/battlefield_button.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/collider_2d.hpp"
#include "engine/render/camera.hpp"
#include "game/battle_table.hpp"

void BattlefieldButton::Awake()
{
    battlefield_ = gameObject().GetComponentInParent<IBattlefield>();
}

bool BattlefieldButton::PointerOver() const
{
    const engine::Input* input = engine::Input::Current();
    const engine::Camera* camera = engine::Camera::Main(world());
    const auto* area = gameObject().GetComponent<engine::Collider2D>();
    // Without input, a main camera or a collider the pointer counts as outside, so no click can
    // arise.
    if (!input || !camera || !area) return false;
    const engine::Vec3 point = camera->ScreenToWorld(input->PointerPosition(), 0.0f);
    return area->OverlapPoint({point.x, point.y});
}

void BattlefieldButton::Update()
{
    const engine::Input* input = engine::Input::Current();
    if (!input) return;
    // A press elsewhere clears the flag, so dragging onto the button and letting go there is no
    // click.
    if (input->PointerWentDown()) pressed_ = PointerOver();
    // Tested after the press in the same update, so a press and release within one frame still
    // count.
    if (input->PointerWentUp())
    {
        const bool click = pressed_ && PointerOver();
        pressed_ = false;
        if (click) Press();
    }
}

void BattlefieldButton::Press()
{
    IBattlefield* battlefield = battlefield_.Get();
    if (!battlefield) return;
    if (action == Action::FightButtonDown)
        battlefield->FightButtonDown();
    else
        battlefield->ResultAcknowledged();
}
