/*
 * Runs a state machine over a shared, const controller and writes the current state's clip onto
 * objects. LateUpdate passes the frame's time to Advance, which moves stateTime_, samples the
 * clip, raises the events passed, then stateEnded, and finally looks for a transition. States are
 * entered through EnterState, which bumps generation_; code that calls handlers compares that
 * counter afterwards and stops if a handler entered a state. Parameters of every type live as
 * floats in parameters_, in the controller's order, so one index serves both lists.
 */
#include "engine/anim/animator.hpp"

#include "engine/anim/animation_event_receiver.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/log/format.hpp"
#include "engine/log/log.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Enough for any real frame; a stalled frame on a very short looping clip raises no more than this.
constexpr int kMaxLoopsPerAdvance = 64;

const char* TypeName(AnimatorParameterType type)
{
    switch (type)
    {
    case AnimatorParameterType::Float:
        return "float";
    case AnimatorParameterType::Int:
        return "integer";
    case AnimatorParameterType::Bool:
        return "bool";
    case AnimatorParameterType::Trigger:
        return "trigger";
    }
    return "?";
}
} // namespace

void Animator::SetController(std::shared_ptr<const AnimatorController> controller)
{
    controller_ = std::move(controller);
    // Resting values hold setters and readings from the old controller's tracks, so they go with
    // it.
    resting_.clear();
    state_ = -1;
    playing_ = false;
    ResetParameters();
    // While inactive, state_ stays -1, so the next OnEnable enters the default state even when
    // keepStateOnDisable is set.
    if (controller_ && IsActiveAndEnabled()) EnterState(controller_->defaultState(), 0.0f);
}

void Animator::OnEnable()
{
    if (!controller_) return;
    // Resuming keeps the parameters and the playback time too. On the first enabling state_ is
    // still -1, so the animator starts normally.
    if (keepStateOnDisable && state_ >= 0) return;
    ResetParameters();
    EnterState(controller_->defaultState(), 0.0f);
}

void Animator::LateUpdate()
{
    const Time& time = world().time();
    Advance(useUnscaledTime ? time.unscaledDeltaTime : time.deltaTime);
}

void Animator::ResetParameters()
{
    parameters_.clear();
    if (controller_)
        for (const AnimatorParameter& p : controller_->parameters())
            parameters_.push_back(p.defaultValue);
}

const float* Animator::Parameter(std::string_view name, AnimatorParameterType type, const char* action) const
{
    const int index = controller_ ? controller_->FindParameter(name) : -1;
    // The size test matters because the constructor does not fill parameters_: until
    // ResetParameters has run, even a declared name ends in the warning and a null result. A name
    // used with the wrong type ends here as well.
    if (index < 0 || controller_->parameters()[static_cast<std::size_t>(index)].type != type ||
        static_cast<std::size_t>(index) >= parameters_.size())
    {
        Log::Warning(Format("Animator on \"{0}\": cannot {1} \"{3}\": there is no {2} parameter of that name",
                            gameObject().name(), action, TypeName(type), name));
        return nullptr;
    }
    return &parameters_[static_cast<std::size_t>(index)];
}

float* Animator::Parameter(std::string_view name, AnimatorParameterType type, const char* action)
{
    // Adding const picks the const overload, so both share one lookup. Casting it away again is
    // sound because the element belongs to this non-const animator.
    return const_cast<float*>(std::as_const(*this).Parameter(name, type, action));
}

void Animator::SetBool(std::string_view name, bool value)
{
    if (float* p = Parameter(name, AnimatorParameterType::Bool, "set")) *p = value ? 1.0f : 0.0f;
}

bool Animator::GetBool(std::string_view name) const
{
    const float* p = Parameter(name, AnimatorParameterType::Bool, "read");
    return p && *p != 0.0f;
}

void Animator::SetFloat(std::string_view name, float value)
{
    if (float* p = Parameter(name, AnimatorParameterType::Float, "set")) *p = value;
}

float Animator::GetFloat(std::string_view name) const
{
    const float* p = Parameter(name, AnimatorParameterType::Float, "read");
    return p ? *p : 0.0f;
}

void Animator::SetInteger(std::string_view name, int value)
{
    // A float holds integers exactly up to 16777216 in magnitude; beyond that, neighbouring values
    // can merge.
    if (float* p = Parameter(name, AnimatorParameterType::Int, "set")) *p = static_cast<float>(value);
}

int Animator::GetInteger(std::string_view name) const
{
    const float* p = Parameter(name, AnimatorParameterType::Int, "read");
    return p ? static_cast<int>(*p) : 0;
}

void Animator::SetTrigger(std::string_view name)
{
    // The trigger stays set over any number of frames until a transition that tests it fires,
    // ResetTrigger clears it or the parameters are reset.
    if (float* p = Parameter(name, AnimatorParameterType::Trigger, "set")) *p = 1.0f;
}

void Animator::ResetTrigger(std::string_view name)
{
    if (float* p = Parameter(name, AnimatorParameterType::Trigger, "reset")) *p = 0.0f;
}

bool Animator::HasParameter(std::string_view name) const
{
    return controller_ && controller_->FindParameter(name) >= 0;
}

bool Animator::Play(std::string_view state, float normalizedTime)
{
    const int index = controller_ ? controller_->FindState(state) : -1;
    if (index < 0)
    {
        Log::Warning(Format("Animator on \"{0}\": no state \"{1}\" to play", gameObject().name(), state));
        return false;
    }
    if (!IsActiveAndEnabled())
    {
        Log::Warning(Format("Animator on \"{0}\": cannot play \"{1}\" while inactive", gameObject().name(), state));
        return false;
    }
    // Naming the current state restarts it. Parameters keep their values.
    EnterState(index, normalizedTime);
    return true;
}

const std::string& Animator::CurrentStateName() const
{
    // The function returns a reference, so the empty name needs storage that outlives the call.
    static const std::string none;
    return controller_ && state_ >= 0 ? controller_->states()[static_cast<std::size_t>(state_)].name : none;
}

bool Animator::IsInState(std::string_view name) const
{
    return state_ >= 0 && CurrentStateName() == name;
}

const AnimationClip* Animator::CurrentClip() const
{
    return controller_ && state_ >= 0 ? controller_->states()[static_cast<std::size_t>(state_)].clip.get() : nullptr;
}

float Animator::ClipLength() const
{
    const AnimationClip* clip = CurrentClip();
    return clip ? clip->Length() : 0.0f;
}

float Animator::NormalizedTime() const
{
    const float length = ClipLength();
    // A state with no clip or a zero-length one counts as finished, so an exit time of up to 1 is
    // met at the first check. Otherwise the result grows past 1, for looping and non-looping clips
    // alike.
    return length > 0.0f ? stateTime_ / length : 1.0f;
}

void Animator::EnterState(int state, float normalizedTime)
{
    if (!controller_ || state < 0 || state >= static_cast<int>(controller_->states().size()))
    {
        // A controller without states has the default index -1 and ends here, with nothing
        // playing.
        state_ = -1;
        return;
    }
    // Set state_ first, because ClipLength and CurrentClip read it. Entering at 0.5 of a 2 second
    // clip then gives stateTime_ = 1; a negative start becomes 0.
    state_ = state;
    stateTime_ = std::max(0.0f, normalizedTime) * ClipLength();
    freshState_ = true;
    endRaised_ = false;
    playing_ = true;
    ++generation_;
    // The order matters: resting values must be read before Sample overwrites them, and values the
    // new clip leaves alone go back before its first pose is written.
    CaptureRestingValues();
    RestoreUnanimated(CurrentClip());
    Sample();
}

void Animator::CaptureRestingValues()
{
    // Every state's tracks are read, not just those of the state being entered, so a value is
    // known before its own state first changes it.
    for (const AnimatorState& state : controller_->states())
    {
        if (!state.clip) continue;
        for (const AnimationTrack& track : state.clip->tracks())
        {
            if (!track.get) continue;
            // Path and property together identify a value. A known one is never read again here,
            // since by now the object may hold an animated value instead of the resting one.
            const bool known = std::any_of(resting_.begin(), resting_.end(), [&](const RestingValue& r) {
                return r.path == track.path && r.property == track.property;
            });
            if (known) continue;
            // An object that does not exist yet is looked for again at the next state change.
            if (GameObject* target = AnimationClip::FindTarget(gameObject(), track.path))
                resting_.push_back({track.path, track.property, track.set, track.get(*target)});
        }
    }
}

void Animator::RestoreUnanimated(const AnimationClip* clip)
{
    for (const RestingValue& resting : resting_)
    {
        // Tracks are matched by the same path and property pair as in CaptureRestingValues. With
        // no clip nothing counts as animated, so every remembered value is restored.
        const bool animated = clip && std::any_of(clip->tracks().begin(), clip->tracks().end(), [&](const auto& t) {
                                  return t.path == resting.path && t.property == resting.property;
                              });
        if (animated) continue;
        if (GameObject* target = AnimationClip::FindTarget(gameObject(), resting.path))
            resting.set(*target, resting.value);
    }
}

void Animator::Rebind()
{
    // The new readings are whatever the objects hold now, including values the current clip last
    // wrote, so call this when they are in their resting pose.
    resting_.clear();
    if (controller_) CaptureRestingValues();
}

void Animator::Sample()
{
    const AnimationClip* clip = CurrentClip();
    if (!clip) return;
    const float length = clip->Length();
    // stateTime_ itself is never wrapped. At 5 seconds into a 2 second clip, a looping clip is
    // sampled at 1 and a non-looping one holds at 2. The length test keeps fmod from dividing by
    // zero.
    const float t = clip->loop && length > 0.0f ? std::fmod(stateTime_, length) : std::min(stateTime_, length);
    clip->Sample(gameObject(), t);
}

void Animator::Advance(float seconds)
{
    if (!controller_ || state_ < 0 || !playing_) return;
    // Handlers may replace the controller; keep the clip and its events alive until we are done.
    const auto keepAlive = controller_;
    const std::uint64_t generation = generation_;
    const AnimatorState& state = controller_->states()[static_cast<std::size_t>(state_)];
    // Playback never runs backwards: a negative product counts as 0. A frame of 0.1 seconds with
    // speeds 2 and 1.5 advances 0.3.
    const float delta = std::max(0.0f, seconds * speed * state.speed);
    const float from = stateTime_;
    stateTime_ += delta;
    // Sampling comes before the events, so handlers see the objects already posed for the new
    // time.
    Sample();

    // The flag is cleared before any handler runs. Clearing it later would wipe the flag that
    // EnterState sets when a handler switches states.
    const bool includeFrom = std::exchange(freshState_, false);
    if (!RaiseEvents(from, stateTime_, includeFrom)) return;
    const AnimationClip* clip = CurrentClip();
    if (clip && !clip->loop && !endRaised_ && stateTime_ >= clip->Length())
    {
        // Marked before the call, so a handler that advances this animator again does not raise
        // the end twice.
        endRaised_ = true;
        const Handle<Animator> self(this);
        const std::string name = state.name;
        stateEnded.Invoke(name);
        // Test self first: a handler may have destroyed the animator, and generation_ is then gone
        // with it.
        if (!self || generation_ != generation) return;
    }
    CheckTransitions();
}

bool Animator::RaiseEvents(float from, float to, bool includeFrom)
{
    const AnimationClip* clip = CurrentClip();
    if (!clip || clip->events().empty()) return true;
    const float length = clip->Length();
    const bool loop = clip->loop && length > 0.0f;
    // The range excludes its start and includes its end, so adjoining frames raise an event once.
    // An event at 0.5 fires in the step 0.4 to 0.5 and not in 0.5 to 0.6. Only the first step
    // after entry includes its start, which lets an event at time 0 fire.
    const auto passed = [&](float at) { return (at > from || (includeFrom && at == from)) && at <= to; };
    if (!loop)
    {
        for (const AnimationEvent& event : clip->events())
            if (passed(event.time) && !Raise(event.name)) return false;
        return true;
    }
    // Each loop shifts the events by its whole number of lengths. With length 2 and a step from
    // 1.5 to 4.5, loops 0 to 2 place an event at 0.5 on 0.5, 2.5 and 4.5, and the last two are
    // raised.
    const int first = static_cast<int>(std::floor(from / length));
    const int last = std::min(static_cast<int>(std::floor(to / length)), first + kMaxLoopsPerAdvance);
    for (int loopIndex = first; loopIndex <= last; ++loopIndex)
        for (const AnimationEvent& event : clip->events())
            if (passed(event.time + static_cast<float>(loopIndex) * length) && !Raise(event.name)) return false;
    return true;
}

bool Animator::Raise(const std::string& eventName)
{
    const Handle<Animator> self(this);
    const std::uint64_t generation = generation_;
    const std::string name = eventName;
    // Listeners of eventRaised hear the event before the components do, and one that enters a
    // state keeps it from reaching them.
    eventRaised.Invoke(name);
    if (!self || generation_ != generation) return false;
    // Handlers may add or remove components, so the walk uses a snapshot of handles. Removed
    // components are skipped when their handle yields null, and ones added meanwhile do not hear
    // this event.
    std::vector<Handle<Component>> components;
    for (const auto& c : gameObject().Components())
        components.emplace_back(c.get());
    for (const Handle<Component>& handle : components)
    {
        Component* component = handle.Get();
        if (!component || !component->IsActiveAndEnabled()) continue;
        // AnimationEventReceiver is not derived from Component, so this is a cast across to a
        // sibling base, which needs dynamic_cast.
        if (auto* receiver = dynamic_cast<AnimationEventReceiver*>(component))
        {
            receiver->OnAnimationEvent(name);
            if (!self || generation_ != generation) return false;
        }
    }
    return true;
}

bool Animator::ConditionsHold(const AnimatorTransition& transition) const
{
    // All conditions must hold. An empty list passes, which leaves a transition without conditions
    // to its timing alone.
    for (const AnimatorCondition& c : transition.conditions)
    {
        const float value = parameters_[static_cast<std::size_t>(c.parameter)];
        bool holds = false;
        switch (c.mode)
        {
        case AnimatorConditionMode::If:
            holds = value != 0.0f;
            break;
        case AnimatorConditionMode::IfNot:
            holds = value == 0.0f;
            break;
        case AnimatorConditionMode::Greater:
            holds = value > c.threshold;
            break;
        case AnimatorConditionMode::Less:
            holds = value < c.threshold;
            break;
        case AnimatorConditionMode::Equals:
            holds = value == c.threshold;
            break;
        case AnimatorConditionMode::NotEqual:
            holds = value != c.threshold;
            break;
        }
        if (!holds) return false;
    }
    return true;
}

bool Animator::CheckTransitions()
{
    const auto& transitions = controller_->transitions();
    // Read once, because every candidate is judged against the same moment of the current state.
    const float normalized = NormalizedTime();
    // Transitions from any state are considered before the current state's own.
    for (const bool anyState : {true, false})
    {
        // Within each pass the order of declaration is the priority: the first transition that
        // qualifies wins.
        for (const AnimatorTransition& t : transitions)
        {
            if (anyState ? t.from != -1 : t.from != state_) continue;
            // Skipping the current state stops an any-state transition on a held bool from
            // restarting its target each frame. A state's own transition to itself is still
            // allowed.
            if (t.broken || (anyState && t.to == state_)) continue;
            // Without conditions a transition waits for the end of the clip.
            const bool timed = t.hasExitTime || t.conditions.empty();
            // The small margin lets a rounded 0.9999995 count as 1. Exit times above 1 also work:
            // 1.5 waits for one and a half clip lengths.
            if (timed && normalized + 1e-6f < (t.hasExitTime ? t.exitTime : 1.0f)) continue;
            if (!ConditionsHold(t)) continue;
            // Triggers are used up only by the transition that fires; a failed candidate leaves
            // them set for later ones.
            for (const AnimatorCondition& c : t.conditions)
                if (controller_->parameters()[static_cast<std::size_t>(c.parameter)].type ==
                    AnimatorParameterType::Trigger)
                    parameters_[static_cast<std::size_t>(c.parameter)] = 0.0f;
            // At most one transition is taken per call, and the target starts at 0, without the
            // time by which the old state overran.
            EnterState(t.to, 0.0f);
            return true;
        }
    }
    return false;
}

} // namespace engine
