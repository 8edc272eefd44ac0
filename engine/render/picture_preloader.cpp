#include "engine/render/picture_preloader.hpp"

#include "engine/json/json_file.hpp"
#include "engine/log/format.hpp"
#include "engine/log/log.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/texture.hpp"

#include <algorithm>

namespace engine {

namespace {

void CollectSprites(const Json& node, std::vector<std::string>& paths)
{
    if (node.is_object())
    {
        // A "sprite" value that is not a string is searched like any other node, so paths nested
        // inside it are still found.
        for (const auto& [key, value] : node.items())
            if (key == "sprite" && value.is_string())
                paths.push_back(value.get<std::string>());
            else
                CollectSprites(value, paths);
    }
    else if (node.is_array())
    {
        for (const Json& element : node)
            CollectSprites(element, paths);
    }
}

} // namespace

void PicturePreloader::ReadSceneFile()
{
    std::string error;
    const std::optional<Json> scene = LoadJsonFile(sceneFile, error);
    if (!scene)
    {
        Log::Warning(Format("Pictures of {0} not prepared: {1}", sceneFile, error));
        return;
    }
    CollectSprites(*scene, paths_);
    std::sort(paths_.begin(), paths_.end());
    paths_.erase(std::unique(paths_.begin(), paths_.end()), paths_.end());
}

void PicturePreloader::Update()
{
    Renderer* renderer = Renderer::Current();
    if (renderer == nullptr) return;
    // Nothing before this scene's own first frame has been shown: that frame needs none of it.
    if (!shownOnce_)
    {
        shownOnce_ = true;
        return;
    }
    if (!read_)
    {
        read_ = true;
        ReadSceneFile();
    }
    if (next_ < paths_.size())
    {
        std::shared_ptr<Texture> picture = Texture::Load(paths_[next_++]);
        picture->DeviceTexture(renderer->link());
        held_.push_back(std::move(picture));
    }
    // Held for a scene to come, not for this one: the sweep after this scene's load must keep them.
    for (const auto& picture : held_)
        picture->MarkWanted(*renderer->link());
}

} // namespace engine
