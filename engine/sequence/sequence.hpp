#pragma once
// Timed sequences: C++20 coroutines owned by a component and resumed by the engine once per frame.
//
//   Sequence Blink(Handle<SpriteRenderer> s, float seconds) {
//       s->visible = false;
//       co_await WaitForSeconds{seconds};
//       if (s) s->visible = true;
//   }
//
// Parameters are taken by value: the body runs long after the call returns, so a reference
// parameter would dangle (tools/check_sequence_parameters.sh rejects them). Members of the owning
// component are safe to use, as the sequence ends with it.
// A sequence may co_await another Sequence (which then runs to its end first), a wait below,
// or nothing else. It ends when its owner's object is destroyed or deactivated, or when stopped.
#include "engine/sequence/coroutine.hpp"

#include <exception>
#include <functional>
#include <utility>

namespace engine {

/// Waits this many seconds of game time (scaled by the time scale).
struct WaitForSeconds
{
    float seconds = 0.0f;
};
/// Waits this many seconds of real time, unaffected by the time scale.
struct WaitForSecondsRealtime
{
    float seconds = 0.0f;
};
/// Waits until the next frame.
struct NextFrame
{
};
/// Checks the condition once per frame, from the next frame on, and goes on when it is true.
struct WaitUntil
{
    std::function<bool()> condition;
};
/// Checks the condition once per frame, from the next frame on, and goes on when it is false.
struct WaitWhile
{
    std::function<bool()> condition;
};

struct SequenceTask;
class Sequence;

namespace sequence_detail {
struct Promise;
using CoroutineHandle = coro::coroutine_handle<Promise>;

/// Hands control back to the awaiting sequence, or marks the task finished at the top.
struct FinalAwaiter
{
    bool await_ready() noexcept { return false; }
    coro::coroutine_handle<> await_suspend(CoroutineHandle h) noexcept;
    void await_resume() noexcept {}
};

/// Suspends the sequence until the scheduler finds its wait satisfied.
struct WaitAwaiter
{
    enum class Kind
    {
        NextFrame,
        GameTime,
        RealTime,
        Until,
        While
    };
    Kind kind;
    double seconds = 0.0;
    std::function<bool()> condition;

    bool await_ready() const noexcept { return false; }
    void await_suspend(CoroutineHandle h);
    void await_resume() const noexcept {}
};

struct ChildAwaiter;

struct Promise
{
    SequenceTask* task = nullptr;
    coro::coroutine_handle<> continuation;
    std::exception_ptr exception;

    Sequence get_return_object();
    coro::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { exception = std::current_exception(); }

    WaitAwaiter await_transform(WaitForSeconds wait);
    WaitAwaiter await_transform(WaitForSecondsRealtime wait);
    WaitAwaiter await_transform(NextFrame wait);
    WaitAwaiter await_transform(WaitUntil wait);
    WaitAwaiter await_transform(WaitWhile wait);
    ChildAwaiter await_transform(Sequence&& child);
};
} // namespace sequence_detail

/// The return type of a timed sequence. Owns its coroutine frame (and, through it, nested ones).
class [[nodiscard]] Sequence
{
  public:
    using promise_type = sequence_detail::Promise;
    using CoroutineHandle = sequence_detail::CoroutineHandle;

    Sequence() = default;
    explicit Sequence(CoroutineHandle h) : handle_(h) {}
    Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Sequence& operator=(Sequence&& other) noexcept
    {
        if (this != &other)
        {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() { Reset(); }

    void Reset()
    {
        if (handle_) std::exchange(handle_, {}).destroy();
    }
    bool IsValid() const { return static_cast<bool>(handle_); }
    bool IsDone() const { return !handle_ || handle_.done(); }
    CoroutineHandle Handle() const { return handle_; }

  private:
    CoroutineHandle handle_;
};

namespace sequence_detail {
/// Runs a nested sequence to its end before the awaiting one goes on.
struct ChildAwaiter
{
    Sequence child;

    bool await_ready() const noexcept { return child.IsDone(); }
    coro::coroutine_handle<> await_suspend(CoroutineHandle parent);
    void await_resume();
};

inline Sequence Promise::get_return_object()
{
    return Sequence{CoroutineHandle::from_promise(*this)};
}
} // namespace sequence_detail

} // namespace engine
