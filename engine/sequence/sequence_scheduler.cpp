/*
 * Keeps the running sequences and drives them: Start runs a sequence up to its first wait, and
 * Tick later resumes those whose wait is over. Sequence code may itself start or stop sequences,
 * so ending one takes two steps: Finish logs a stored exception and destroys the frames, and Sweep
 * erases the task. While tickDepth_ is above zero, Start and the stop methods leave the sweeping
 * to an outer call.
 */
#include "engine/sequence/sequence_scheduler.hpp"

#include "engine/log/format.hpp"
#include "engine/log/log.hpp"

#include <algorithm>

namespace engine {

SequenceScheduler::~SequenceScheduler()
{
    StopAll();
}

SequenceId SequenceScheduler::Start(Sequence sequence, HandleId owner)
{
    if (!sequence.IsValid() || sequence.IsDone()) return 0;
    auto task = std::make_unique<SequenceTask>();
    // Ids begin at 1, which leaves 0 free to mean "nothing left running".
    task->id = ++nextId_;
    task->owner = owner;
    task->clock = &time_;
    task->leaf = sequence.Handle();
    sequence.Handle().promise().task = task.get();
    task->root = std::move(sequence);
    // The task lives on the heap, so this reference holds even if the first step starts more
    // sequences and tasks_ grows.
    SequenceTask& ref = *task;
    tasks_.push_back(std::move(task));
    Resume(ref);
    // Taken before Sweep, which may free the task.
    const SequenceId id = ref.finished || ref.stopped ? 0 : ref.id;
    if (tickDepth_ == 0) Sweep();
    return id;
}

void SequenceScheduler::Resume(SequenceTask& task)
{
    // While this is set, the stop methods only mark the task: a coroutine frame may be destroyed
    // only when it is suspended.
    task.running = true;
    ++tickDepth_;
    task.leaf.resume();
    --tickDepth_;
    task.running = false;
    if (auto& error = task.root.Handle().promise().exception; error && !task.finished) task.finished = true;
    if (task.finished || task.stopped) Finish(task);
}

void SequenceScheduler::Finish(SequenceTask& task)
{
    if (task.root.IsValid())
    {
        // The exception lives in the root frame's promise, so it has to be read before Reset.
        if (auto error = task.root.Handle().promise().exception)
        {
            try
            {
                std::rethrow_exception(error);
            }
            catch (const std::exception& e)
            {
                Log::Error(Format("A timed sequence stopped on an error: {0}", e.what()));
            }
            catch (...)
            {
                Log::Error("A timed sequence stopped on an unknown error");
            }
        }
    }
    task.finished = true;
    // Destroying the root frame destroys every nested frame it owns.
    task.root.Reset();
}

bool SequenceScheduler::IsDue(const SequenceTask& task) const
{
    // A wait begun in frame 7 is first checked in frame 8, even with a deadline already reached.
    if (time_.frameCount <= task.suspendedOnFrame) return false;
    using Kind = sequence_detail::WaitAwaiter::Kind;
    switch (task.wait)
    {
    case Kind::NextFrame:
        return true;
    case Kind::GameTime:
        // The tolerance absorbs rounding in summed frame times: with a deadline of 10.5, a clock
        // at 10.4999999995 counts as due.
        return time_.time >= task.deadline - 1e-9;
    case Kind::RealTime:
        return time_.unscaledTime >= task.deadline - 1e-9;
    case Kind::Until:
        // An empty condition ends the wait, as calling an empty std::function would throw.
        return !task.condition || task.condition();
    case Kind::While:
        return !task.condition || !task.condition();
    }
    return true;
}

void SequenceScheduler::Tick()
{
    ++tickDepth_;
    // Index loop: sequences started during the tick are appended and already ran their first step.
    for (std::size_t i = 0; i < tasks_.size(); ++i)
    {
        SequenceTask& task = *tasks_[i];
        if (task.finished || task.stopped || task.running) continue;
        // The owner is checked before the wait, so the body does not resume here once its owner no
        // longer resolves.
        if (!Object::Resolve(task.owner))
        {
            task.stopped = true;
            Finish(task);
            continue;
        }
        if (IsDue(task)) Resume(task);
    }
    --tickDepth_;
    Sweep();
}

void SequenceScheduler::Stop(SequenceId id)
{
    for (auto& task : tasks_)
    {
        if (task->id != id || task->finished) continue;
        task->stopped = true;
        // A sequence that stops itself is destroyed once it has suspended.
        if (!task->running) Finish(*task);
    }
    if (tickDepth_ == 0) Sweep();
}

void SequenceScheduler::StopAllOwnedBy(HandleId owner)
{
    for (std::size_t i = 0; i < tasks_.size(); ++i)
    {
        SequenceTask& task = *tasks_[i];
        if (task.owner != owner || task.finished) continue;
        task.stopped = true;
        if (!task.running) Finish(task);
    }
    if (tickDepth_ == 0) Sweep();
}

void SequenceScheduler::StopAll()
{
    for (std::size_t i = 0; i < tasks_.size(); ++i)
    {
        SequenceTask& task = *tasks_[i];
        task.stopped = true;
        if (!task.running) Finish(task);
    }
    if (tickDepth_ == 0) Sweep();
}

void SequenceScheduler::Sweep()
{
    std::erase_if(tasks_, [](const std::unique_ptr<SequenceTask>& task) {
        // A task stopped from within its own step stays until that step has suspended.
        return (task->finished || task->stopped) && !task->running;
    });
}

bool SequenceScheduler::IsRunning(SequenceId id) const
{
    return std::any_of(tasks_.begin(), tasks_.end(),
                       [id](const auto& task) { return task->id == id && !task->finished && !task->stopped; });
}

std::size_t SequenceScheduler::RunningCount() const
{
    // Stopped tasks that still await their sweep are not counted.
    return static_cast<std::size_t>(std::count_if(tasks_.begin(), tasks_.end(),
                                                  [](const auto& task) { return !task->finished && !task->stopped; }));
}

} // namespace engine
