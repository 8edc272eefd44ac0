#include "engine/anim/animation_clip.hpp"
#include "engine/anim/animation_curve.hpp"
#include "engine/anim/animator.hpp"
#include "engine/anim/animator_controller.hpp"
#include "engine/core/game_object.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/text_mesh.hpp"
#include "portal/shell/animation/jingle.hpp"

#include <algorithm>
#include <memory>

namespace Zelvor::Animation {

void JingleAnimation::AddAnimator(engine::GameObject& object, float seconds)
{
    const float end = std::max(seconds, 1.0f);
    auto clip = std::make_shared<engine::AnimationClip>("Jingle", false);
    // The medallion springs in, turns upright, rests while the sound plays, and fades at the end.
    clip->AddUniformLocalScale(engine::AnimationCurve{{0.0f, 0.2f, 0.0f, 0.0f},
                                                      {0.55f, 1.08f, 0.0f, 0.0f},
                                                      {0.8f, 1.0f, 0.0f, 0.0f},
                                                      {end - 0.5f, 1.0f, 0.0f, 0.0f},
                                                      {end, 0.9f, 0.0f, 0.0f}});
    clip->AddLocalEulerAngle(2, engine::AnimationCurve::EaseInOut(0.0f, -14.0f, 0.7f, 0.0f));
    clip->AddFloat(
        "alpha",
        engine::AnimationCurve{{0.0f, 0.0f, 0.0f, 0.0f},
                               {0.35f, 1.0f, 0.0f, 0.0f},
                               {end - 0.45f, 1.0f, 0.0f, 0.0f},
                               {end, 0.0f, 0.0f, 0.0f}},
        [](engine::GameObject& target, float value) {
            if (auto* sprite = target.GetComponent<engine::SpriteRenderer>()) sprite->color.a = value;
            // The game's name under the medallion fades with it.
            for (engine::TextMesh* name : target.GetComponentsInChildren<engine::TextMesh>(true))
                name->color.a = value;
        },
        [](const engine::GameObject& target) {
            auto* sprite = target.GetComponent<engine::SpriteRenderer>();
            return sprite != nullptr ? sprite->color.a : 1.0f;
        });
    clip->AddEvent(end, "Anim_JingleComplete");
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->AddState("Idle", nullptr);
    controller->AddState("Jingle", clip);
    object.AddComponent<engine::Animator>(controller);
}

} // namespace Zelvor::Animation
