#pragma once
#include <cstddef>
#include <cstdint>

namespace engine {

/// A generational id: the slot index and the generation the slot had when the id was taken.
/// Index 0 is never used, so a default id is empty.
struct HandleId
{
    std::uint32_t index = 0;
    std::uint32_t generation = 0;

    friend bool operator==(HandleId, HandleId) = default;
};

/// Base of everything a handle can refer to (game objects and components). Each instance owns a slot
/// in a process-wide table for its lifetime; a handle resolves only while that slot is still its own.
class Object
{
  public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    HandleId Id() const { return id_; }

    /// The live object behind an id, or nullptr once it has been destroyed.
    static Object* Resolve(HandleId id);
    /// Number of live objects in the process (for leak checks in tests).
    static std::size_t LiveCount();

  private:
    HandleId id_;
};

} // namespace engine
