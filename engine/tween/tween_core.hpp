#pragma once
#include "engine/core/object.hpp"
#include "engine/tween/ease.hpp"
#include "engine/tween/tween_track.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

using TweenId = std::uint64_t;

namespace tween_detail {

/// One running tween or sequence, owned by the Tweens subsystem (or by its sequence).
struct TweenCore
{
    TweenId id = 0;
    /// Null for a sequence.
    std::unique_ptr<TweenTrack> track;
    /// The steps of a sequence, run one after another.
    std::vector<std::unique_ptr<TweenCore>> steps;
    bool isSequence = false;
    TweenCore* sequence = nullptr;

    /// The object or component whose value is tweened; the tween stops once it is gone.
    HandleId target;
    bool hasTarget = false;

    float duration = 0.0f;
    float delay = 0.0f;
    Ease ease = Ease::Default;
    bool realTime = false;
    std::function<void()> onComplete;
    /// The object or component that set the callback; the callback is dropped once it is gone.
    HandleId callbackOwner;

    double createdGameTime = 0.0;
    double createdRealTime = 0.0;
    /// Seen by at least one update; a sequence cannot take it any more.
    bool touched = false;
    /// The delay is over and the start value has been read.
    bool started = false;
    bool finished = false;
    bool killed = false;

    bool TargetAlive() const { return !hasTarget || Object::Resolve(target) != nullptr; }
    bool CallbackOwnerAlive() const { return Object::Resolve(callbackOwner) != nullptr; }
    bool Done() const { return finished || killed; }
};

} // namespace tween_detail
} // namespace engine
