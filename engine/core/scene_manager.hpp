#pragma once
#include "engine/core/event.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class World;

/// Builds a scene's objects into the world.
using SceneBuilder = std::function<void(World& world)>;
/// Gets ready what a scene about to be loaded will need (its large pictures), while the scene before
/// it still shows.
using ScenePreparer = std::function<void()>;

/// The catalogue of scenes (by name and build position) and the active scene.
/// A load requested during a frame happens at the end of that frame: every object not marked
/// persistent is destroyed, the new scene is built and woken, then `loaded` is announced.
class SceneManager
{
  public:
    explicit SceneManager(World& world) : world_(world) {}

    /// Adds a scene at the next build position.
    void Register(std::string name, SceneBuilder builder);
    int SceneCount() const { return static_cast<int>(scenes_.size()); }
    /// Build position of the named scene, or -1.
    int IndexOf(std::string_view name) const;
    const std::string& NameAt(int buildIndex) const;
    /// Sets what Announce(name) runs for that scene; false for an unknown scene.
    bool SetPreparer(std::string_view name, ScenePreparer prepare);
    /// Tells that the scene will be loaded soon (a transition towards it has begun): runs its preparer.
    void Announce(std::string_view name);

    /// Requests a load; false (and a logged error) for an unknown scene.
    bool LoadScene(std::string_view name);
    bool LoadScene(int buildIndex);
    /// Carries out a requested load right away (start-up, tests).
    void LoadNow(int buildIndex);
    bool HasPendingLoad() const { return pending_.has_value(); }
    /// Called by the engine at the end of each frame.
    void ApplyPendingLoad();

    /// Name of the active scene; empty before the first load.
    const std::string& ActiveSceneName() const;
    /// Build position of the active scene; -1 before the first load.
    int ActiveSceneIndex() const { return active_; }
    /// Loads carried out so far (a reload of the same scene counts too).
    std::uint64_t LoadCount() const { return loadCount_; }

    /// Announced after each load, with the scene's name and build position.
    Event<const std::string&, int> loaded;

  private:
    struct Entry
    {
        std::string name;
        SceneBuilder builder;
        ScenePreparer prepare;
    };
    World& world_;
    std::vector<Entry> scenes_;
    std::optional<int> pending_;
    int active_ = -1;
    std::uint64_t loadCount_ = 0;
};

} // namespace engine
