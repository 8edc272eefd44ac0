#pragma once
#include "engine/core/object.hpp"
#include "engine/core/time.hpp"
#include "engine/sequence/sequence.hpp"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

using SequenceId = std::uint64_t;

/// One running top-level sequence and what it waits for.
struct SequenceTask
{
    SequenceId id = 0;
    HandleId owner;
    Sequence root;
    /// The innermost coroutine of a nested chain; the one to resume.
    coro::coroutine_handle<> leaf;
    sequence_detail::WaitAwaiter::Kind wait = sequence_detail::WaitAwaiter::Kind::NextFrame;
    double deadline = 0.0;
    std::function<bool()> condition;
    std::uint64_t suspendedOnFrame = 0;
    const Time* clock = nullptr;
    bool running = false;
    bool finished = false;
    bool stopped = false;
};

/// Resumes timed sequences once per frame, after the components' frame calls.
/// A sequence never resumes in the frame in which it suspended, so a wait of zero lasts one frame.
class SequenceScheduler
{
  public:
    explicit SequenceScheduler(const Time& time) : time_(time) {}
    ~SequenceScheduler();
    SequenceScheduler(const SequenceScheduler&) = delete;
    SequenceScheduler& operator=(const SequenceScheduler&) = delete;

    /// Runs the sequence up to its first wait right away; returns 0 when it finished within that step.
    SequenceId Start(Sequence sequence, HandleId owner);
    void Stop(SequenceId id);
    void StopAllOwnedBy(HandleId owner);
    void StopAll();
    bool IsRunning(SequenceId id) const;
    std::size_t RunningCount() const;

    /// Resumes every sequence whose wait is over; ends those whose owner is gone.
    void Tick();

    const Time& time() const { return time_; }

  private:
    void Resume(SequenceTask& task);
    bool IsDue(const SequenceTask& task) const;
    void Finish(SequenceTask& task);
    void Sweep();

    const Time& time_;
    std::vector<std::unique_ptr<SequenceTask>> tasks_;
    SequenceId nextId_ = 0;
    int tickDepth_ = 0;
};

} // namespace engine
