#pragma once
#include <functional>
#include <utility>

namespace engine::tween_detail {

/// The value a tween drives, seen through the three things the runner does to it.
class TweenTrack
{
  public:
    virtual ~TweenTrack() = default;
    /// Reads the start value; called once, when the tween's delay is over.
    virtual void Capture() = 0;
    /// Writes start + (end - start) * eased.
    virtual void Apply(float eased) = 0;
    /// Writes the end value exactly.
    virtual void ApplyEnd() = 0;
};

/// A track over any value with + - and * float (float, Vec2, Vec3, Color), through a getter and setter.
template <class T> class ValueTrack final : public TweenTrack
{
  public:
    ValueTrack(std::function<T()> get, std::function<void(T)> set, T end)
        : get_(std::move(get)), set_(std::move(set)), from_(end), to_(end)
    {
    }

    void Capture() override { from_ = get_(); }
    void Apply(float eased) override { set_(from_ + (to_ - from_) * eased); }
    void ApplyEnd() override { set_(to_); }

  private:
    std::function<T()> get_;
    std::function<void(T)> set_;
    T from_;
    T to_;
};

} // namespace engine::tween_detail
