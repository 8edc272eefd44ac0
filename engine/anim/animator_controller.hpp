#pragma once
#include "engine/anim/animation_clip.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class AnimatorParameterType
{
    Float,
    Int,
    Bool,
    /// A bool that a transition using it clears when it fires.
    Trigger,
};

struct AnimatorParameter
{
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    float defaultValue = 0.0f;
};

enum class AnimatorConditionMode
{
    /// Bool or trigger set.
    If,
    /// Bool clear.
    IfNot,
    Greater,
    Less,
    Equals,
    NotEqual,
};

struct AnimatorCondition
{
    int parameter = -1;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0.0f;
};

struct AnimatorTransition
{
    /// -1: from any state.
    int from = -1;
    int to = -1;
    std::vector<AnimatorCondition> conditions;
    /// Also wait until the state has played this fraction of its clip (1 = to its end).
    bool hasExitTime = false;
    float exitTime = 1.0f;
    /// Set when it names a missing or mistyped parameter; such a transition never fires.
    bool broken = false;
};

struct AnimatorState
{
    std::string name;
    /// May be null: a state that animates nothing.
    std::shared_ptr<const AnimationClip> clip;
    float speed = 1.0f;
};

/// The states, parameters and transitions an Animator runs; shared by every animator that uses it.
///
///   auto pulse = std::make_shared<AnimatorController>();
///   pulse->AddBool("Pulse");
///   pulse->AddState("Idle", nullptr);
///   pulse->AddState("Pulse", pulseClip);
///   pulse->AddTransition("Idle", "Pulse").WhenTrue("Pulse");
///   pulse->AddTransition("Pulse", "Idle").WhenFalse("Pulse");
///
/// Transitions are taken instantly (no cross-fades); the first state added is the default state.
class AnimatorController
{
  public:
    /// Adds conditions to one transition; misuse is logged and leaves the transition unable to fire.
    class TransitionBuilder
    {
      public:
        TransitionBuilder(AnimatorController* controller, int index) : controller_(controller), index_(index) {}
        TransitionBuilder& When(std::string_view parameter, AnimatorConditionMode mode, float threshold = 0.0f);
        TransitionBuilder& WhenTrue(std::string_view parameter);
        TransitionBuilder& WhenFalse(std::string_view parameter);
        TransitionBuilder& WhenTriggered(std::string_view trigger);
        TransitionBuilder& AfterExitTime(float normalizedTime = 1.0f);

      private:
        AnimatorTransition* Get();
        AnimatorController* controller_;
        int index_;
    };

    void AddBool(std::string name, bool defaultValue = false);
    void AddFloat(std::string name, float defaultValue = 0.0f);
    void AddInt(std::string name, int defaultValue = 0);
    void AddTrigger(std::string name);

    /// Returns the state's index (the existing one, with a logged error, for a repeated name).
    int AddState(std::string name, std::shared_ptr<const AnimationClip> clip, float speed = 1.0f);
    bool SetDefaultState(std::string_view name);
    TransitionBuilder AddTransition(std::string_view from, std::string_view to);
    TransitionBuilder AddAnyStateTransition(std::string_view to);

    int FindState(std::string_view name) const;
    int FindParameter(std::string_view name) const;
    int defaultState() const { return defaultState_; }
    const std::vector<AnimatorState>& states() const { return states_; }
    const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
    const std::vector<AnimatorTransition>& transitions() const { return transitions_; }

  private:
    void AddParameter(std::string name, AnimatorParameterType type, float defaultValue);

    std::vector<AnimatorParameter> parameters_;
    std::vector<AnimatorState> states_;
    std::vector<AnimatorTransition> transitions_;
    int defaultState_ = -1;
};

} // namespace engine
