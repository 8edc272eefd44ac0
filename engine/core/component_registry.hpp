#pragma once
#include "engine/core/component.hpp"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class FieldReader;
class GameObject;

/// Component types an object description may name: "Name" -> (make one, read its fields from the
/// JSON object). Each world has its own (World::componentTypes()); the engine's own components
/// (sprites, texts, UI, colliders...) are known to every builder without registering. A component
/// is made and its fields read before anything is added to the world, so a bad field builds
/// nothing; its own moments (Awake and on) run once the whole hierarchy is in place.
class ComponentRegistry
{
  public:
    using Make = std::function<std::unique_ptr<Component>()>;
    using Read = std::function<void(Component&, FieldReader&)>;
    /// Runs once the component is on its object, before it wakes (set-ups that need the object).
    using Attach = std::function<void(Component&, GameObject&)>;

    struct Entry
    {
        Make make;
        Read read;
        Attach attach;
    };

    /// Registers T under `name` (replacing an earlier registration of the name). `read` takes the
    /// fields it knows with FieldReader::Read; keys it does not read are reported as unknown.
    template <class T> void Register(std::string name, std::function<void(T&, FieldReader&)> read = {})
    {
        Entry entry;
        entry.make = [] { return std::make_unique<T>(); };
        if (read) entry.read = [read](Component& c, FieldReader& fields) { read(static_cast<T&>(c), fields); };
        Add(std::move(name), std::move(entry));
    }
    void Add(std::string name, Entry entry);

    /// The registered entry, or nullptr.
    const Entry* Find(std::string_view name) const;
    std::vector<std::string> Names() const;

  private:
    std::map<std::string, Entry, std::less<>> entries_;
};

} // namespace engine
