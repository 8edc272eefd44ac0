#include "engine/core/scene_manager.hpp"

#include "engine/core/world.hpp"
#include "engine/log/format.hpp"
#include "engine/log/log.hpp"

namespace engine {

namespace {
// NameAt returns a reference, so a bad index needs a string that outlives the call.
const std::string kNoScene;
}

void SceneManager::Register(std::string name, SceneBuilder builder)
{
    scenes_.push_back({std::move(name), std::move(builder), {}});
}

int SceneManager::IndexOf(std::string_view name) const
{
    for (std::size_t i = 0; i < scenes_.size(); ++i)
        if (scenes_[i].name == name) return static_cast<int>(i);
    return -1;
}

const std::string& SceneManager::NameAt(int buildIndex) const
{
    if (buildIndex < 0 || buildIndex >= SceneCount()) return kNoScene;
    return scenes_[static_cast<std::size_t>(buildIndex)].name;
}

bool SceneManager::SetPreparer(std::string_view name, ScenePreparer prepare)
{
    const int index = IndexOf(name);
    if (index < 0) return false;
    scenes_[static_cast<std::size_t>(index)].prepare = std::move(prepare);
    return true;
}

void SceneManager::Announce(std::string_view name)
{
    const int index = IndexOf(name);
    if (index < 0) return;
    // A copy: the preparer may register scenes or preparers itself.
    if (const ScenePreparer prepare = scenes_[static_cast<std::size_t>(index)].prepare) prepare();
}

bool SceneManager::LoadScene(std::string_view name)
{
    const int index = IndexOf(name);
    if (index < 0)
    {
        Log::Error(Format("Scene \"{0}\" is not in the scene catalogue", name));
        return false;
    }
    pending_ = index;
    return true;
}

bool SceneManager::LoadScene(int buildIndex)
{
    if (buildIndex < 0 || buildIndex >= SceneCount())
    {
        Log::Error(Format("No scene at build position {0}", buildIndex));
        return false;
    }
    pending_ = buildIndex;
    return true;
}

void SceneManager::ApplyPendingLoad()
{
    if (!pending_) return;
    const int index = *pending_;
    // Cleared before loading, so that a LoadScene made by the builder or a listener is kept for
    // the next call.
    pending_.reset();
    LoadNow(index);
}

void SceneManager::LoadNow(int buildIndex)
{
    if (buildIndex < 0 || buildIndex >= SceneCount()) return;
    world_.DestroyTransient();
    // Set before building, so components waking in the new scene already see its name.
    active_ = buildIndex;
    const Entry& entry = scenes_[static_cast<std::size_t>(buildIndex)];
    {
        World::SetupScope scope(world_);
        if (entry.builder) entry.builder(world_);
    }
    // Copies that removed themselves while waking are gone before anyone hears of the load.
    world_.FlushDestroyed();
    ++loadCount_;
    loaded.Invoke(entry.name, buildIndex);
}

const std::string& SceneManager::ActiveSceneName() const
{
    return NameAt(active_);
}

} // namespace engine
