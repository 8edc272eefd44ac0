#include "app/content_check.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/world.hpp"
#include "engine/log/log.hpp"
#include "engine/scene/object_builder.hpp"
#include "game/game_content.hpp"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace app {

namespace {

std::vector<std::string> SceneFiles(const std::filesystem::path& contentDir)
{
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(contentDir / "scenes", ec))
        if (entry.path().extension() == ".json") files.push_back("scenes/" + entry.path().filename().string());
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

bool CheckContent(engine::Engine& engine, const std::function<void(engine::World&)>& registerTypes)
{
    // The definitions log their own fault.
    const GameContent* content = GameContent::Shared();
    if (content == nullptr) return false;

    engine::World scratch(engine.time(), &engine);
    if (registerTypes) registerTypes(scratch);
    std::vector<std::string> files = SceneFiles(content->contentDir());
    files.insert(files.begin(), content->gameConfig().cardTemplate);
    for (const std::string& file : files)
    {
        const std::string fault = engine::CheckObjectFile(file, scratch.componentTypes());
        if (!fault.empty())
        {
            engine::Log::Error(fault);
            return false;
        }
    }
    return true;
}

} // namespace app
