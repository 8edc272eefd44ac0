#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

/// Ends a listener's registration when it goes out of scope (or on Cancel). Safe to outlive its event.
class Subscription
{
  public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    Subscription(Subscription&& other) noexcept : cancel_(std::exchange(other.cancel_, {})) {}
    Subscription& operator=(Subscription&& other) noexcept
    {
        if (this != &other)
        {
            Cancel();
            cancel_ = std::exchange(other.cancel_, {});
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Cancel(); }

    void Cancel()
    {
        if (cancel_) std::exchange(cancel_, {})();
    }
    /// Keeps the listener registered for the event's lifetime.
    void Release() { cancel_ = {}; }

  private:
    std::function<void()> cancel_;
};

/// A list of listeners called in registration order. A listener added while the event is being
/// invoked is first called by the next invocation; one removed meanwhile is not called again, not
/// even later in the running invocation (its owner may be gone by then).
template <class... Args> class Event
{
  public:
    using Listener = std::function<void(Args...)>;

    [[nodiscard]] Subscription Subscribe(Listener listener)
    {
        const std::uint64_t id = ++state_->nextId;
        state_->entries.push_back({id, std::make_shared<Listener>(std::move(listener))});
        std::weak_ptr<State> weak = state_;
        return Subscription([weak, id] {
            if (auto state = weak.lock()) std::erase_if(state->entries, [id](const Entry& e) { return e.id == id; });
        });
    }

    void Invoke(Args... args) const
    {
        const auto snapshot = state_->entries;
        for (const auto& entry : snapshot)
        {
            const bool stillRegistered = std::any_of(state_->entries.begin(), state_->entries.end(),
                                                     [&](const Entry& e) { return e.id == entry.id; });
            if (stillRegistered) (*entry.listener)(args...);
        }
    }

    std::size_t ListenerCount() const { return state_->entries.size(); }

  private:
    struct Entry
    {
        std::uint64_t id;
        std::shared_ptr<Listener> listener;
    };
    struct State
    {
        std::vector<Entry> entries;
        std::uint64_t nextId = 0;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

} // namespace engine
