#pragma once
#include "engine/core/object.hpp"

#include <type_traits>

namespace engine {

/// A reference to a game object or component that reads as empty once its target is destroyed.
/// Keep these, not raw pointers, across frames. World::Destroy takes effect at the end of the
/// frame: until then the handle still reads the target (whose IsBeingDestroyed() is true, and
/// whose OnDisable and OnDestroy are still to come); from the next frame on it reads empty.
template <class T> class Handle
{
  public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target) : id_(target ? static_cast<const Object*>(target)->Id() : HandleId{}) {}
    Handle(T& target) : Handle(&target) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Handle(const Handle<U>& other) : Handle(other.Get()) {}

    T* Get() const
    {
        // The slot stores the Object base; the handle was made from a T, so the downcast is exact.
        return static_cast<T*>(Object::Resolve(id_));
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsEmpty() const { return Get() == nullptr; }
    HandleId Id() const { return id_; }
    void Reset() { id_ = {}; }

    friend bool operator==(const Handle& a, const Handle& b) { return a.Get() == b.Get(); }

  private:
    HandleId id_;
};

} // namespace engine
