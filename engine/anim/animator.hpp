#pragma once
#include "engine/anim/animator_controller.hpp"
#include "engine/core/component.hpp"
#include "engine/core/event.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Plays an AnimatorController on its object: one state at a time, its clip sampled every frame
/// after LateUpdate's turn comes (the animator advances in its own LateUpdate, so parameters set in
/// Update take effect in the same frame). Transitions are checked after each advance.
///
/// On every enabling the animator starts over: parameters take their defaults and the default state
/// plays (set keepStateOnDisable to resume instead). Values that some state animates and the
/// current state does not are put back to the value they had when the animator first saw them, as
/// long as their track has a getter (all transform tracks do).
///
/// Animation events are raised through `eventRaised` and to every AnimationEventReceiver component
/// on the animator's object; a state whose clip does not loop raises `stateEnded` once when it
/// reaches its end.
class Animator : public Component
{
  public:
    Animator() = default;
    explicit Animator(std::shared_ptr<const AnimatorController> controller) : controller_(std::move(controller)) {}

    void SetController(std::shared_ptr<const AnimatorController> controller);
    const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }

    /// Advance by real time, unaffected by the time scale.
    bool useUnscaledTime = false;
    float speed = 1.0f;
    bool keepStateOnDisable = false;

    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool HasParameter(std::string_view name) const;

    /// Switches to a state at once, from `normalizedTime` of its clip, and resumes playback.
    /// False (with a warning) for an unknown state or an animator that is not active and enabled.
    bool Play(std::string_view state, float normalizedTime = 0.0f);
    /// Freezes playback where it is: no sampling, events or transitions until the next Play.
    void StopPlayback() { playing_ = false; }
    bool IsPlaying() const { return playing_ && state_ >= 0; }

    /// The current state's name; empty without a controller.
    const std::string& CurrentStateName() const;
    bool IsInState(std::string_view name) const;
    /// Playback position in clip lengths (1.5 is halfway through the second loop).
    float NormalizedTime() const;

    /// Moves playback on by `seconds` (times `speed`); LateUpdate calls it with the frame's time.
    void Advance(float seconds);
    /// Forgets the remembered resting values and reads them again from the objects.
    void Rebind();

    Event<const std::string&> eventRaised;
    Event<const std::string&> stateEnded;

  protected:
    void OnEnable() override;
    void LateUpdate() override;

  private:
    struct RestingValue
    {
        std::string path;
        std::string property;
        std::function<void(GameObject&, float)> set;
        float value = 0.0f;
    };

    float* Parameter(std::string_view name, AnimatorParameterType type, const char* action);
    const float* Parameter(std::string_view name, AnimatorParameterType type, const char* action) const;
    void ResetParameters();
    void EnterState(int state, float normalizedTime);
    void CaptureRestingValues();
    void RestoreUnanimated(const AnimationClip* clip);
    void Sample();
    float ClipLength() const;
    const AnimationClip* CurrentClip() const;
    /// Raises the events passed between two playback times; false when a handler changed the state.
    bool RaiseEvents(float from, float to, bool includeFrom);
    bool Raise(const std::string& name);
    bool CheckTransitions();
    bool ConditionsHold(const AnimatorTransition& transition) const;

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<float> parameters_;
    std::vector<RestingValue> resting_;
    int state_ = -1;
    float stateTime_ = 0.0f;
    // The first advance after entering a state also covers the entry time itself.
    bool freshState_ = false;
    bool endRaised_ = false;
    bool playing_ = false;
    // Bumped on every state entry, so event handlers that switch states end the current advance.
    std::uint64_t generation_ = 0;
};

} // namespace engine
