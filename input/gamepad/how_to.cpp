/*
 * Runs one explanation of the controls and then hands them to the player. PlayScene turns the
 * scene and input kind into an animation state; either the animation's closing event or a failed
 * start leads to HowToFinished, which switches the controller on and destroys this object.
 */
#include "input/gamepad/how_to.hpp"

#include "engine/anim/animator.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/log/log.hpp"
#include "input/gamepad/game_controller.hpp"

namespace GameInputController {

std::string HowTo::StateName(Scene scene, bool mobile)
{
    switch (scene)
    {
    case Scene::Overland:
        return mobile ? "TouchOverland" : "KeyboardOverland";
    case Scene::Water:
        return mobile ? "TouchWater" : "KeyboardWater";
    case Scene::Disabled:
        break;
    }
    // Reached for Disabled and for a number outside the enum; PlayScene takes the empty name as
    // nothing to play.
    return {};
}

void HowTo::PlayScene(bool mobile)
{
    const std::string state = StateName(scene, mobile);
    if (state.empty())
    {
        HowToFinished();
        return;
    }
    engine::Animator* animator = gameObject().GetComponent<engine::Animator>();
    // Without its animation the explanation could never end, and the input would stay off.
    if (!animator || !animator->Play(state))
    {
        engine::Log::Warning("HowTo on \"" + gameObject().name() + "\" cannot play \"" + state +
                             "\"; enabling the input at once");
        HowToFinished();
    }
}

void HowTo::HowToFinished()
{
    // A scene without a GameController is accepted; the explanation is removed all the same.
    if (auto* controller = world().FindObjectOfType<GameController>(true)) controller->active = true;
    world().Destroy(gameObject());
}

void HowTo::OnAnimationEvent(const std::string& name)
{
    if (name == "HowToFinished") HowToFinished();
}

} // namespace GameInputController
