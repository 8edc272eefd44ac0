/*
 * Builds the parameter, state and transition lists that an animator reads. Names are resolved to
 * list indices while the controller is being built, so states and parameters must be added before
 * the transitions that mention them. The lists only grow, which keeps stored indices valid.
 * Mistakes are logged and contained: a repeated name adds nothing, a transition with a missing
 * state is not created, and a bad condition marks its transition as broken.
 */
#include "engine/anim/animator_controller.hpp"

#include "engine/log/format.hpp"
#include "engine/log/log.hpp"

#include <algorithm>

namespace engine {

void AnimatorController::AddParameter(std::string name, AnimatorParameterType type, float defaultValue)
{
    // The first declaration stands, with its type and default. Unique names let FindParameter stop
    // at the first match.
    if (FindParameter(name) >= 0)
    {
        Log::Error(Format("Animator controller: parameter \"{0}\" is declared twice", name));
        return;
    }
    parameters_.push_back({std::move(name), type, defaultValue});
}

void AnimatorController::AddBool(std::string name, bool defaultValue)
{
    AddParameter(std::move(name), AnimatorParameterType::Bool, defaultValue ? 1.0f : 0.0f);
}

void AnimatorController::AddFloat(std::string name, float defaultValue)
{
    AddParameter(std::move(name), AnimatorParameterType::Float, defaultValue);
}

void AnimatorController::AddInt(std::string name, int defaultValue)
{
    AddParameter(std::move(name), AnimatorParameterType::Int, static_cast<float>(defaultValue));
}

void AnimatorController::AddTrigger(std::string name)
{
    AddParameter(std::move(name), AnimatorParameterType::Trigger, 0.0f);
}

int AnimatorController::AddState(std::string name, std::shared_ptr<const AnimationClip> clip, float speed)
{
    if (const int existing = FindState(name); existing >= 0)
    {
        Log::Error(Format("Animator controller: state \"{0}\" is declared twice", name));
        // The clip and speed passed with a repeated name are dropped; the existing state keeps its
        // own.
        return existing;
    }
    states_.push_back({std::move(name), std::move(clip), speed});
    // Only the first state gets here with -1, so later additions leave the default alone,
    // including one chosen through SetDefaultState.
    if (defaultState_ < 0) defaultState_ = 0;
    return static_cast<int>(states_.size()) - 1;
}

bool AnimatorController::SetDefaultState(std::string_view name)
{
    const int index = FindState(name);
    if (index < 0)
    {
        Log::Error(Format("Animator controller: no state \"{0}\" to make the default", name));
        return false;
    }
    defaultState_ = index;
    return true;
}

AnimatorController::TransitionBuilder AnimatorController::AddTransition(std::string_view from, std::string_view to)
{
    const int fromIndex = FindState(from);
    const int toIndex = FindState(to);
    if (fromIndex < 0 || toIndex < 0)
    {
        Log::Error(Format("Animator controller: transition \"{0}\" -> \"{1}\" names a missing state", from, to));
        // Index -1 makes a builder whose calls do nothing, so a chain such as
        // .WhenTrue(...).AfterExitTime() can still follow.
        return {this, -1};
    }
    // As added, the transition has no conditions and so waits for the end of the clip. Its first
    // condition removes that wait unless AfterExitTime is called too.
    transitions_.push_back({fromIndex, toIndex, {}, false, 1.0f, false});
    return {this, static_cast<int>(transitions_.size()) - 1};
}

AnimatorController::TransitionBuilder AnimatorController::AddAnyStateTransition(std::string_view to)
{
    const int toIndex = FindState(to);
    if (toIndex < 0)
    {
        Log::Error(Format("Animator controller: transition to missing state \"{0}\"", to));
        return {this, -1};
    }
    // A from of -1 marks the any-state case. It cannot clash with a real state, whose index is 0
    // or more.
    transitions_.push_back({-1, toIndex, {}, false, 1.0f, false});
    return {this, static_cast<int>(transitions_.size()) - 1};
}

int AnimatorController::FindState(std::string_view name) const
{
    const auto it = std::find_if(states_.begin(), states_.end(), [name](const auto& s) { return s.name == name; });
    return it == states_.end() ? -1 : static_cast<int>(it - states_.begin());
}

int AnimatorController::FindParameter(std::string_view name) const
{
    const auto it =
        std::find_if(parameters_.begin(), parameters_.end(), [name](const auto& p) { return p.name == name; });
    return it == parameters_.end() ? -1 : static_cast<int>(it - parameters_.begin());
}

AnimatorTransition* AnimatorController::TransitionBuilder::Get()
{
    // Looked up afresh on each call, because another AddTransition can move the vector's elements.
    // An older builder therefore stays usable, while a returned pointer must not be kept across
    // additions. The controller must outlive its builders.
    return index_ >= 0 ? &controller_->transitions_[static_cast<std::size_t>(index_)] : nullptr;
}

AnimatorController::TransitionBuilder& AnimatorController::TransitionBuilder::When(std::string_view parameter,
                                                                                   AnimatorConditionMode mode,
                                                                                   float threshold)
{
    AnimatorTransition* transition = Get();
    if (!transition) return *this;
    const int index = controller_->FindParameter(parameter);
    if (index < 0)
    {
        Log::Error(Format("Animator controller: a transition tests the missing parameter \"{0}\"", parameter));
        // Leaving out the bad condition alone would make the transition fire more easily, or at
        // the clip's end if it were the only one. Later calls in the chain do not clear the mark.
        transition->broken = true;
        return *this;
    }
    const AnimatorParameterType type = controller_->parameters_[static_cast<std::size_t>(index)].type;
    // Bools accept If and IfNot, triggers only If, and numbers only the comparing modes. Greater
    // on a bool, If on a float and IfNot on a trigger are all refused.
    const bool flag = type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
    const bool flagMode = mode == AnimatorConditionMode::If || mode == AnimatorConditionMode::IfNot;
    const bool numericOnFlag = flag && !flagMode;
    const bool flagOnNumber = !flag && flagMode;
    const bool ifNotOnTrigger = type == AnimatorParameterType::Trigger && mode == AnimatorConditionMode::IfNot;
    if (numericOnFlag || flagOnNumber || ifNotOnTrigger)
    {
        Log::Error(Format("Animator controller: the test of \"{0}\" does not fit its type", parameter));
        transition->broken = true;
        return *this;
    }
    // Each call adds one more condition, and all must hold. To test a range, call When twice on
    // one parameter, with Greater 1 and Less 5.
    transition->conditions.push_back({index, mode, threshold});
    return *this;
}

AnimatorController::TransitionBuilder& AnimatorController::TransitionBuilder::WhenTrue(std::string_view parameter)
{
    return When(parameter, AnimatorConditionMode::If);
}

AnimatorController::TransitionBuilder& AnimatorController::TransitionBuilder::WhenFalse(std::string_view parameter)
{
    return When(parameter, AnimatorConditionMode::IfNot);
}

AnimatorController::TransitionBuilder& AnimatorController::TransitionBuilder::WhenTriggered(std::string_view trigger)
{
    // This is the same test as WhenTrue. Clearing after the transition depends on the parameter's
    // declared type, so a bool passed here is accepted and stays set.
    return When(trigger, AnimatorConditionMode::If);
}

AnimatorController::TransitionBuilder& AnimatorController::TransitionBuilder::AfterExitTime(float normalizedTime)
{
    if (AnimatorTransition* transition = Get())
    {
        // The time applies in addition to any conditions, and a second call replaces the first.
        // For a 2 second clip, 0.5 means after 1 second of playback.
        transition->hasExitTime = true;
        transition->exitTime = normalizedTime;
    }
    return *this;
}

} // namespace engine
