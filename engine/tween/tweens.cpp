/*
 * Owns the running tweens and moves them forward once per frame. Add puts a core in running_,
 * which owns it, and in index_, which finds it by id; AfterUpdate then advances it until Finish or
 * Drop marks it done and takes it out of the index. Memory is freed later, by Sweep, when the
 * outermost Guard ends. A sequence owns its steps itself and passes each one the time left after
 * the steps before it. Callbacks can call back into the runner at many points, so the code checks
 * Done again after them.
 */
#include "engine/tween/tweens.hpp"

#include "engine/core/engine.hpp"
#include "engine/log/log.hpp"

#include <algorithm>

namespace engine {

using tween_detail::TweenCore;

namespace {
// Same slack as the timed sequences, so a tween and a wait of equal length end in the same frame.
constexpr double kTimeSlack = 1e-9;
// Raised before use, so the first id is 1 and 0 stays free to mean no tween. All runners share it,
// so an old id does not match a tween in a later runner.
TweenId nextTweenId = 0;
} // namespace

// Counts nested runner calls. When a callback inside AfterUpdate (depth 1) calls Kill (depth 2),
// the end of Kill brings the depth back to 1 and frees nothing; the sweep comes when AfterUpdate
// itself returns.
class Tweens::Guard
{
  public:
    explicit Guard(Tweens& tweens) : tweens_(tweens) { ++tweens_.depth_; }
    ~Guard()
    {
        if (--tweens_.depth_ == 0) tweens_.Sweep();
    }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

  private:
    Tweens& tweens_;
};

Tweens::~Tweens()
{
    // Nothing is called back at shutdown: the targets are gone or going.
    index_.clear();
    running_.clear();
}

TweenId Tweens::Add(std::unique_ptr<TweenCore> core, const Time& now)
{
    core->id = ++nextTweenId;
    // Both clocks are recorded, because SetUpdate may choose the other one after the tween has
    // been added.
    core->createdGameTime = now.time;
    core->createdRealTime = now.unscaledTime;
    const TweenId id = core->id;
    index_[id] = core.get();
    // Growing the vector moves only the pointers, not the cores, so the addresses in index_ stay
    // valid.
    running_.push_back(std::move(core));
    return id;
}

TweenCore* Tweens::Find(TweenId id) const
{
    const auto it = index_.find(id);
    return it == index_.end() ? nullptr : it->second;
}

// Every check comes before the first change, so a refused tween stays in running_ and plays on its
// own.
bool Tweens::AppendToSequence(TweenId sequenceId, TweenId stepId)
{
    TweenCore* sequence = Find(sequenceId);
    TweenCore* step = Find(stepId);
    if (!sequence || !sequence->isSequence)
    {
        Log::Error("TweenSequence.Append: the sequence is not running any more");
        return false;
    }
    if (!step || step->isSequence || step->sequence)
    {
        Log::Error("TweenSequence.Append: the tween is not a free running tween");
        return false;
    }
    // AfterUpdate sets touched on its first visit. From then on the tween may have read its start
    // value and written to its target, which no longer fits a turn that comes later.
    if (step->touched || sequence->touched)
    {
        Log::Error("TweenSequence.Append: build a sequence in the frame its tweens are made");
        return false;
    }
    const auto it =
        std::find_if(running_.begin(), running_.end(), [step](const auto& core) { return core.get() == step; });
    step->sequence = sequence;
    // Only ownership moves. The core keeps its address and its index_ entry, so a step can still
    // be found or killed by its own id.
    sequence->steps.push_back(std::move(*it));
    // The emptied slot goes at the next sweep; erasing now could disturb a running loop.
    if (depth_ == 0) running_.erase(it);
    return true;
}

void Tweens::AfterUpdate(Engine& engine)
{
    const Time& time = engine.time();
    Guard guard(*this);
    // Tweens made by callbacks during this pass start with the next frame.
    const std::size_t count = running_.size();
    // Goes by index because a callback may add a tween and make running_ reallocate. The guard
    // keeps the vector from shrinking meanwhile.
    for (std::size_t i = 0; i < count; ++i)
    {
        TweenCore* core = running_[i].get();
        if (!core || core->Done()) continue;
        core->touched = true;
        // Measured from the creation time instead of summed per frame, so no rounding error builds
        // up.
        const double elapsed =
            core->realTime ? time.unscaledTime - core->createdRealTime : time.time - core->createdGameTime;
        if (core->isSequence)
            AdvanceSequence(*core, elapsed);
        else
            AdvanceTween(*core, elapsed);
    }
}

// For a free tween, elapsed counts from its creation; for a step, from the start of its turn. With
// delay 0.5 and duration 0.25, an elapsed time of 0.6 gives local 0.1 and eases at 0.4, and from
// 0.75 on the end value is written.
Tweens::Progress Tweens::AdvanceTween(TweenCore& core, double elapsed)
{
    if (!core.TargetAlive())
    {
        Drop(core);
        return Progress::Dropped;
    }
    if (elapsed + kTimeSlack < core.delay) return Progress::Running;
    if (!core.started)
    {
        core.started = true;
        core.track->Capture();
    }
    const double local = elapsed - core.delay;
    // A zero duration ends here at once, so the division below never sees it.
    if (local >= core.duration - kTimeSlack)
    {
        core.track->ApplyEnd();
        Finish(core);
        return Progress::Finished;
    }
    core.track->Apply(ApplyEase(core.ease, static_cast<float>(local / core.duration)));
    return Progress::Running;
}

// One frame can end several steps. With steps of 0.125 and 0.25 s and a local time of 0.2, the
// first step finishes and the second starts in the same call with 0.075. Without steps the loop is
// skipped and the sequence finishes as soon as its delay is over.
Tweens::Progress Tweens::AdvanceSequence(TweenCore& core, double elapsed)
{
    if (elapsed + kTimeSlack < core.delay) return Progress::Running;
    core.started = true;
    const double local = elapsed - core.delay;
    double offset = 0.0;
    for (std::size_t i = 0; i < core.steps.size(); ++i)
    {
        TweenCore& step = *core.steps[i];
        if (!step.Done())
        {
            // The time comes from the sequence, so the step's own creation time and realTime flag
            // play no part.
            const Progress progress = AdvanceTween(step, local - offset);
            // A step's callback may have killed or completed the whole sequence.
            if (core.Done()) return core.killed ? Progress::Dropped : Progress::Finished;
            if (progress == Progress::Dropped)
            {
                // A step whose target is gone ends the whole sequence, without its callback.
                Drop(core);
                return Progress::Dropped;
            }
            if (progress == Progress::Running) return Progress::Running;
        }
        // Steps that are already done count too, so one killed by its own id leaves its turn as a
        // pause and the later steps keep their times.
        offset += static_cast<double>(step.delay) + step.duration;
    }
    Finish(core);
    return Progress::Finished;
}

void Tweens::Complete(TweenCore& core)
{
    if (core.Done()) return;
    if (core.isSequence)
    {
        // Goes by index, since a step's callback may still append to a sequence that has not run a
        // frame yet. The loop stops if a callback ends the sequence.
        for (std::size_t i = 0; i < core.steps.size() && !core.Done(); ++i)
            Complete(*core.steps[i]);
        if (core.Done()) return;
    }
    else
    {
        if (!core.TargetAlive())
        {
            Drop(core);
            return;
        }
        if (!core.started)
        {
            core.started = true;
            core.track->Capture();
        }
        core.track->ApplyEnd();
    }
    Finish(core);
}

// The core is marked and unindexed before the callback runs, so inside it the tween already counts
// as inactive and a Kill with its id does nothing. The core itself lives on until the sweep.
void Tweens::Finish(TweenCore& core)
{
    core.finished = true;
    Unindex(core);
    if (core.onComplete && core.CallbackOwnerAlive())
    {
        // Moved out first: the callback may kill or make tweens, and it is called once only.
        auto callback = std::move(core.onComplete);
        core.onComplete = nullptr;
        callback();
    }
}

// Ends a tween without a callback and takes its unfinished steps with it; finished steps have left
// the index already.
void Tweens::Drop(TweenCore& core)
{
    core.killed = true;
    core.onComplete = nullptr;
    Unindex(core);
    for (auto& step : core.steps)
        if (!step->Done()) Drop(*step);
}

void Tweens::Unindex(TweenCore& core)
{
    index_.erase(core.id);
}

void Tweens::Kill(TweenId id, bool complete)
{
    TweenCore* core = Find(id);
    if (!core) return;
    Guard guard(*this);
    if (complete)
        Complete(*core);
    else
        Drop(*core);
}

// A sequence matches while any unfinished step drives the target, so KillTarget then ends the
// whole sequence, including steps on other targets.
bool Tweens::Matches(const TweenCore& core, HandleId target)
{
    if (core.isSequence)
        return std::any_of(core.steps.begin(), core.steps.end(),
                           [target](const auto& step) { return !step->Done() && Matches(*step, target); });
    return core.hasTarget && core.target == target;
}

int Tweens::KillTarget(HandleId target, bool complete)
{
    Guard guard(*this);
    // Ids are collected first because completing a tween runs callbacks that may change running_.
    // An id that an earlier callback has already ended is no longer found by Kill, but it still
    // counts in the result.
    std::vector<TweenId> matching;
    for (const auto& core : running_)
        if (core && !core->Done() && Matches(*core, target)) matching.push_back(core->id);
    for (TweenId id : matching)
        Kill(id, complete);
    return static_cast<int>(matching.size());
}

int Tweens::KillAll(bool complete)
{
    Guard guard(*this);
    std::vector<TweenId> all;
    for (const auto& core : running_)
        if (core && !core->Done()) all.push_back(core->id);
    for (TweenId id : all)
        Kill(id, complete);
    return static_cast<int>(all.size());
}

bool Tweens::IsTweening(HandleId target) const
{
    return std::any_of(running_.begin(), running_.end(),
                       [target](const auto& core) { return core && !core->Done() && Matches(*core, target); });
}

std::size_t Tweens::ActiveCount() const
{
    return static_cast<std::size_t>(
        std::count_if(running_.begin(), running_.end(), [](const auto& core) { return core && !core->Done(); }));
}

// Removes finished cores and the empty slots left by AppendToSequence. It may run only at depth 0,
// as loops further up the call stack still use these cores.
void Tweens::Sweep()
{
    std::erase_if(running_, [](const std::unique_ptr<TweenCore>& core) { return !core || core->Done(); });
}

} // namespace engine
