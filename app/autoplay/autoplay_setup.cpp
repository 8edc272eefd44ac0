#include "app/autoplay/autoplay_setup.hpp"

#include "app/autoplay/autoplayer.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/scene_manager.hpp"
#include "engine/core/world.hpp"

namespace app {

namespace {
constexpr const char* battleScene = "3 Battle";
}

engine::Subscription AttachAutoplayer(engine::Engine& engine, std::optional<GameController::GameFaction> faction)
{
    if (faction)
    {
        GameController::GameType = GameController::GameTypeSelection::Skirmish;
        GameController::enteredBattleLevelIndex = GameController::skirmishLevelIndex;
        GameController::PlayerFaction = *faction;
    }
    return engine.scenes().loaded.Subscribe([&engine](const std::string& name, int) {
        if (name == battleScene) engine.world().CreateObject("Autoplayer").AddComponent<Autoplayer>();
    });
}

} // namespace app
