#include "battle_view/battlefield_button.hpp"

#include "engine/anim/animator.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/collider_2d.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/tween/tween.hpp"

void BattlefieldButton::Awake()
{
    battlefield_ = gameObject().GetComponentInParent<IBattlefield>();
    NoteRestingPlace();
}

void BattlefieldButton::NoteRestingPlace()
{
    if (restingPlaceNoted_) return;
    restingPlaceNoted_ = true;
    animator_ = gameObject().GetComponent<engine::Animator>();
    visual_ = gameObject().GetComponentInChildren<engine::SpriteRenderer>(true);
    restingPosition_ = transform().localPosition;
    restingScale_ = transform().localScale;
}

void BattlefieldButton::Show()
{
    NoteRestingPlace();
    engine::Transform& t = transform();
    engine::Tween::Kill(t);
    t.localScale = restingScale_; // the last hide left it enlarged
    if (animator_) animator_->SetBool(fightButtonReadyAnimParam, true);
    if (engine::SpriteRenderer* picture = visual_.Get())
    {
        engine::Tween::Kill(*picture);
        picture->color = engine::Color{1.0f, 1.0f, 1.0f, 0.0f};
        engine::Tween::Fade(*picture, 1.0f, fadeSeconds);
    }
    t.localPosition = restingPosition_ - engine::Vec3{0.0f, glideDown, 0.0f};
    engine::Tween::MoveLocal(t, restingPosition_, fadeSeconds).SetEase(engine::Ease::OutCubic);
}

void BattlefieldButton::Hide()
{
    engine::Handle<engine::GameObject> button = &gameObject();
    engine::Tween::Scale(transform(), hideScale, fadeSeconds)
        .SetEase(engine::Ease::InCubic)
        .OnComplete(*this, [button] {
            if (button) button->SetActive(false);
        });
    if (engine::SpriteRenderer* picture = visual_.Get()) engine::Tween::Fade(*picture, 0.0f, fadeSeconds);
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
