#pragma once

#include "engine/anim/animation_event_receiver.hpp"
#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"

namespace engine {
class Animator;
class AudioSource;
} // namespace engine

namespace Zelvor::Animation {

/// The portal's intro jingle of the startup scene: plays its animation and sound, is skipped by a
/// tap, a click or a key, and then loads the next scene in build order.
class Jingle : public engine::Component, public engine::AnimationEventReceiver
{
  public:
    enum class Playback
    {
        DEFAULT = 0,
        DISABLED = 1,
        ALWAYS = 2,
    };

    Playback playback = Playback::DEFAULT;
    engine::Handle<engine::Animator> animator;
    engine::Handle<engine::AudioSource> audioSource;

    void PlayAfterDelay();
    void StopAnimation();
    void LoadNextScene();
    void JingleComplete_AnimCallback();

    void OnAnimationEvent(const std::string& name) override;

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;

  private:
    bool SkipRequested() const;

    engine::SequenceId pendingPlay_ = 0;
    bool stopped_ = false;
};

/// On the animated child: forwards the animation's end to the jingle among its parents.
class JingleAnimation : public engine::Component, public engine::AnimationEventReceiver
{
  public:
    engine::Handle<Jingle> jingle;
    /// Length of the jingle's animation, designer-set; its end raises "Anim_JingleComplete".
    float animationSeconds = 4.85f;

    /// The animator of the jingle's logo on `object`: a resting state and the state "Jingle".
    static void AddAnimator(engine::GameObject& object, float seconds);

    void Anim_JingleComplete();
    void OnAnimationEvent(const std::string& name) override;

  protected:
    void Awake() override;
};

} // namespace Zelvor::Animation
