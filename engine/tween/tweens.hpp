#pragma once
#include "engine/core/standard_subsystem.hpp"
#include "engine/core/time.hpp"
#include "engine/tween/tween_core.hpp"

#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

/// Runs every tween once per frame in the AfterUpdate phase, by game time (or real time for tweens
/// that ask for it). A tween's clock starts in the frame it is made, so a 0.25 s tween made at game
/// time t writes its end value in the first frame whose game time reaches t + 0.25, the same frame in
/// which a 0.25 s wait of a timed sequence started then ends. Game code makes tweens through Tween
/// and TweenSequence; this class is their runner.
class Tweens final : public StandardSubsystem<Tweens>
{
  public:
    Tweens() = default;
    ~Tweens() override;
    Tweens(const Tweens&) = delete;
    Tweens& operator=(const Tweens&) = delete;

    void AfterUpdate(Engine& engine) override;

    /// Running tweens and sequences (the steps of a sequence count as part of it).
    std::size_t ActiveCount() const;

    // The runner's side of Tween and TweenSequence.
    TweenId Add(std::unique_ptr<tween_detail::TweenCore> core, const Time& now);
    tween_detail::TweenCore* Find(TweenId id) const;
    /// Hands a fresh top-level tween to a sequence as its next step; false (logged) if it cannot.
    bool AppendToSequence(TweenId sequence, TweenId step);
    void Kill(TweenId id, bool complete);
    int KillTarget(HandleId target, bool complete);
    int KillAll(bool complete);
    bool IsTweening(HandleId target) const;

  private:
    enum class Progress
    {
        Running,
        Finished,
        Dropped,
    };
    class Guard;

    Progress AdvanceTween(tween_detail::TweenCore& core, double elapsed);
    Progress AdvanceSequence(tween_detail::TweenCore& core, double elapsed);
    void Complete(tween_detail::TweenCore& core);
    void Finish(tween_detail::TweenCore& core);
    void Drop(tween_detail::TweenCore& core);
    void Unindex(tween_detail::TweenCore& core);
    static bool Matches(const tween_detail::TweenCore& core, HandleId target);
    void Sweep();

    std::vector<std::unique_ptr<tween_detail::TweenCore>> running_;
    std::unordered_map<TweenId, tween_detail::TweenCore*> index_;
    // Nesting depth of runner calls; finished tweens are freed only at depth 0, so a callback can
    // never pull a tween out from under the loop that called it.
    int depth_ = 0;
};

} // namespace engine
