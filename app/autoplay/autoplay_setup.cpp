/*
 * Hooks automatic play into scene loading: each loaded scene that is recognised gets a fresh
 * component that plays it, while one shared record carries the side and the tallies from scene to
 * scene.
 */
#include "app/autoplay/autoplay_setup.hpp"

#include "app/autoplay/autoplayer.hpp"
#include "app/autoplay/scene_autoplayer.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/scene_manager.hpp"
#include "engine/core/world.hpp"

#include <memory>

namespace app {

namespace {
constexpr const char* battleScene = "3 Battle";
}

engine::Subscription AttachAutoplayer(engine::Engine& engine, std::optional<GameController::GameFaction> faction,
                                      const std::string& firstScene)
{
    auto record = std::make_shared<AutoplayRecord>();
    if (faction) record->faction = *faction;
    // Starting directly in battle skips the menus that would choose the game type and side, so
    // they are set here, before the first scene loads.
    if (faction && firstScene == battleScene)
    {
        GameController::GameType = GameController::GameTypeSelection::Skirmish;
        GameController::enteredBattleLevelIndex = GameController::skirmishLevelIndex;
        GameController::PlayerFaction = *faction;
    }
    // The handler holds the engine by reference, so the subscription must not outlive it; the
    // record is shared and lives as long as its last user.
    return engine.scenes().loaded.Subscribe([&engine, record](const std::string& name, int index) {
        using Scene = SceneAutoplayer::Scene;
        if (name == battleScene)
        {
            engine.world().CreateObject("Autoplayer").AddComponent<Autoplayer>();
            return;
        }
        std::optional<Scene> scene;
        // Names are tested after the index, so a known name wins even at index 0. Scenes that
        // match nothing get no player.
        if (index == 0) scene = Scene::Startup;
        if (name == "1 Home") scene = Scene::Home;
        if (name == "2 Campaign") scene = Scene::Campaign;
        if (name == "4 Summary") scene = Scene::Summary;
        if (!scene) return;
        auto& player = engine.world().CreateObject("SceneAutoplayer").AddComponent<SceneAutoplayer>();
        // Set after AddComponent, which is early enough because Play waits a frame before reading
        // either field.
        player.scene = *scene;
        player.record = record;
    });
}

} // namespace app
