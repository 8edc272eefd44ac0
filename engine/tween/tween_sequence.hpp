#pragma once
#include "engine/tween/tween.hpp"

#include <functional>

namespace engine {

/// Tweens run one after another, as one unit with its own delay, clock and completion callback:
///
///   TweenSequence::Create()
///       .Append(Tween::Scale(text.transform(), 1.15f, 0.125f).SetEase(Ease::OutCubic))
///       .Append(Tween::Scale(text.transform(), 1.0f, 0.25f).SetEase(Ease::InOutCubic));
///
/// A step's own delay counts inside its turn; each step reads its start value when its turn comes.
/// The sequence's clock (SetUpdate) drives every step. Build a sequence in the frame its tweens are
/// made: a tween that has already run a frame cannot be appended. When a step's target is
/// destroyed the whole sequence stops, without callbacks. An empty sequence completes at once.
class TweenSequence
{
  public:
    TweenSequence() = default;
    explicit TweenSequence(TweenId id) : id_(id) {}

    static TweenSequence Create();

    /// Takes the tween out of free running and makes it the next step (logged error if it cannot).
    TweenSequence& Append(Tween step);
    TweenSequence& SetDelay(float seconds);
    /// Called once after the last step, only while `owner` (usually the calling component) is alive.
    TweenSequence& OnComplete(const Object& owner, std::function<void()> callback);
    TweenSequence& SetUpdate(bool realTime);

    /// Ends the sequence; with `complete` every remaining step first jumps to its end (with its
    /// callback), then the sequence's callback runs.
    void Stop(bool complete = false);
    void Complete() { Stop(true); }
    bool IsActive() const;
    TweenId Id() const { return id_; }

  private:
    TweenId id_ = 0;
};

} // namespace engine
