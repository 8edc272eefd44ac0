#include "app/app.hpp"
#include "app/content_check.hpp"
#include "app/demo/demo_components.hpp"
#include "app/demo/demo_scene.hpp"
#include "app/gamepad_sample/gamepad_sample_components.hpp"
#include "app/gamepad_sample/gamepad_sample_scene.hpp"
#include "app/portal_check.hpp"
#include "battle_view/battle_scene.hpp"
#include "battle_view/battle_view_components.hpp"
#include "engine/core/world.hpp"
#include "flow/game_scenes.hpp"
#include "game/battle_logic_components.hpp"
#include "portal/shell/quibo.hpp"

#include <iostream>

int main(int argc, char** argv)
{
    const auto parsed = app::ParseAppOptions(argc, argv);
    if (parsed.exitCode)
    {
        (*parsed.exitCode == 0 ? std::cout : std::cerr) << parsed.message;
        return *parsed.exitCode;
    }
    if (parsed.options.portal.check) return app::RunPortalCheck(parsed.options, std::cin, std::cout, std::cerr);
    // A local portal-server for development: the host applies these to its deployment.
    Zelvor::Quibo::deploymentOverrides = {parsed.options.portal.host, parsed.options.portal.plainHttp};
    const auto registerScenes = [](engine::SceneManager& scenes) {
        // The game's scenes take build positions 0 to 4; the engine demo stays reachable by name.
        RegisterGameScenes(scenes,
                           [](engine::SceneManager& s) { RegisterBattleScene(s, RegisterBattleLogicComponents); });
        demo::RegisterDemoScenes(scenes);
        gamepad_sample::RegisterGamepadSampleScene(scenes);
    };
    // Every component type any scene file may name.
    const auto registerTypes = [](engine::World& world) {
        RegisterFlowComponents(world);
        RegisterBattleViewComponents(world);
        RegisterBattleLogicComponents(world);
        demo::RegisterDemoComponents(world.componentTypes());
        gamepad_sample::RegisterGamepadSampleComponents(world.componentTypes());
    };
    return app::RunApp(parsed.options, registerScenes,
                       [registerTypes](engine::Engine& engine) { return app::CheckContent(engine, registerTypes); });
}
