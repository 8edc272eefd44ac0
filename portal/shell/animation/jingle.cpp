/*
 * Plays the intro and moves on to the next scene. Start either schedules playback or loads the
 * next scene directly, depending on the playback mode. A skip seen in Update and the animation's
 * end event both lead to StopAnimation, which halts everything and loads the scene. The end event
 * can reach Jingle itself or a JingleAnimation below it, which passes it on.
 */
#include "portal/shell/animation/jingle.hpp"

#include "engine/anim/animator.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/platform/platform_info.hpp"

namespace Zelvor::Animation {

void Jingle::Awake()
{
    animator = gameObject().GetComponentInChildren<engine::Animator>(true);
    audioSource = gameObject().GetComponentInChildren<engine::AudioSource>(true);
    world().time().timeScale = 1.0f;
}

void Jingle::Start()
{
    switch (playback)
    {
    case Playback::DEFAULT:
        // The design tool goes straight to the next scene in this mode; ALWAYS plays there too.
        if (engine::PlatformInfo::Kind() == engine::PlatformKind::DesignTool)
            LoadNextScene();
        else
            pendingPlay_ = CallLater(0.1f, [this] { PlayAfterDelay(); });
        break;
    case Playback::DISABLED:
        LoadNextScene();
        break;
    case Playback::ALWAYS:
        pendingPlay_ = CallLater(0.1f, [this] { PlayAfterDelay(); });
        break;
    }
}

void Jingle::PlayAfterDelay()
{
    // The delayed call has now run, so StopAnimation must not try to cancel it.
    pendingPlay_ = 0;
    if (engine::Animator* a = animator.Get()) a->Play("Jingle");
    if (engine::AudioSource* source = audioSource.Get()) source->Play();
}

void Jingle::Update()
{
    if (!stopped_ && SkipRequested()) StopAnimation();
}

bool Jingle::SkipRequested() const
{
    const engine::Input* input = engine::Input::Current();
    if (input == nullptr) return false;
    if (engine::PlatformInfo::Kind() == engine::PlatformKind::Phone)
    {
        const auto& touches = input->Touches();
        // Looks at the first touch only, and only in the frame where it begins.
        if (!touches.empty() && touches.front().phase == engine::TouchPhase::Began) return true;
        // A desktop build that runs as the phone build has a mouse and keys, not touches.
        if (engine::PlatformInfo::BuiltKind() == engine::PlatformKind::Phone) return false;
    }
    if (input->PointerWentDown()) return true;
    for (int key = 0; key < static_cast<int>(engine::Key::Count); ++key)
        if (input->KeyWentDown(static_cast<engine::Key>(key))) return true;
    return false;
}

void Jingle::StopAnimation()
{
    // A skip and the end event can both arrive; the flag makes the second do nothing, so the next
    // scene is not loaded twice.
    if (stopped_) return;
    stopped_ = true;
    // A skip during the 0.1 s delay must cancel the pending call, or the sound would start after
    // the stop.
    if (pendingPlay_ != 0) StopSequence(pendingPlay_);
    pendingPlay_ = 0;
    if (engine::AudioSource* source = audioSource.Get()) source->Stop();
    if (engine::Animator* a = animator.Get()) a->StopPlayback();
    LoadNextScene();
}

void Jingle::LoadNextScene()
{
    // Follows build order: from scene 0 it loads scene 1.
    if (engine::Engine* engine = engine::Engine::CurrentOrNull())
        engine->scenes().LoadScene(engine->scenes().ActiveSceneIndex() + 1);
}

void Jingle::JingleComplete_AnimCallback()
{
    StopAnimation();
}

void Jingle::OnAnimationEvent(const std::string& name)
{
    if (name == "JingleComplete_AnimCallback") JingleComplete_AnimCallback();
}

void JingleAnimation::Awake()
{
    jingle = gameObject().GetComponentInParent<Jingle>();
}

void JingleAnimation::Anim_JingleComplete()
{
    // Does nothing when no Jingle was found among the parents or it no longer exists.
    if (Jingle* j = jingle.Get()) j->StopAnimation();
}

void JingleAnimation::OnAnimationEvent(const std::string& name)
{
    if (name == "Anim_JingleComplete") Anim_JingleComplete();
}

} // namespace Zelvor::Animation
