/*
 * Connects running coroutines to their SequenceTask. Awaiting a wait records in the task what to
 * wait for and which coroutine to resume; awaiting a nested sequence passes control down into it,
 * and its final suspend passes control back up. The task pointer must be set before a coroutine
 * first runs, since its waits are stored through it.
 */
#include "engine/sequence/sequence.hpp"

#include "engine/sequence/sequence_scheduler.hpp"

namespace engine::sequence_detail {

coro::coroutine_handle<> FinalAwaiter::await_suspend(CoroutineHandle h) noexcept
{
    auto& promise = h.promise();
    if (promise.continuation)
    {
        promise.task->leaf = promise.continuation;
        return promise.continuation;
    }
    // The frame stays suspended here, so the exception in its promise can still be read before the
    // scheduler destroys it.
    if (promise.task) promise.task->finished = true;
    return coro::noop_coroutine();
}

WaitAwaiter Promise::await_transform(WaitForSeconds wait)
{
    return {WaitAwaiter::Kind::GameTime, wait.seconds, {}};
}

WaitAwaiter Promise::await_transform(WaitForSecondsRealtime wait)
{
    return {WaitAwaiter::Kind::RealTime, wait.seconds, {}};
}

WaitAwaiter Promise::await_transform(NextFrame)
{
    return {WaitAwaiter::Kind::NextFrame, 0.0, {}};
}

WaitAwaiter Promise::await_transform(WaitUntil wait)
{
    return {WaitAwaiter::Kind::Until, 0.0, std::move(wait.condition)};
}

WaitAwaiter Promise::await_transform(WaitWhile wait)
{
    return {WaitAwaiter::Kind::While, 0.0, std::move(wait.condition)};
}

ChildAwaiter Promise::await_transform(Sequence&& child)
{
    return ChildAwaiter{std::move(child)};
}

void WaitAwaiter::await_suspend(CoroutineHandle h)
{
    SequenceTask& task = *h.promise().task;
    const Time& clock = *task.clock;
    task.leaf = h;
    task.wait = kind;
    task.condition = std::move(condition);
    task.suspendedOnFrame = clock.frameCount;
    // At game time 10.0, a wait of 0.5 gives a deadline of 10.5.
    if (kind == Kind::GameTime)
        task.deadline = clock.time + seconds;
    else if (kind == Kind::RealTime)
        task.deadline = clock.unscaledTime + seconds;
}

coro::coroutine_handle<> ChildAwaiter::await_suspend(CoroutineHandle parent)
{
    auto& childPromise = child.Handle().promise();
    // The child shares its parent's task, so its own waits land where the scheduler looks for
    // them.
    childPromise.task = parent.promise().task;
    childPromise.continuation = parent;
    childPromise.task->leaf = child.Handle();
    return child.Handle();
}

void ChildAwaiter::await_resume()
{
    // An empty child never suspends the parent and has no promise to read. A child's exception
    // goes on in the parent from here.
    if (child.IsValid() && child.Handle().promise().exception)
        std::rethrow_exception(child.Handle().promise().exception);
}

} // namespace engine::sequence_detail
