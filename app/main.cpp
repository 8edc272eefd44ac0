#include "app/app.hpp"
#include "app/demo/demo_scene.hpp"
#include "battle_view/battle_scene.hpp"

#include <iostream>

int main(int argc, char** argv)
{
    const auto parsed = app::ParseAppOptions(argc, argv);
    if (parsed.exitCode)
    {
        (*parsed.exitCode == 0 ? std::cout : std::cerr) << parsed.message;
        return *parsed.exitCode;
    }
    return app::RunApp(parsed.options, [](engine::SceneManager& scenes) {
        demo::RegisterDemoScenes(scenes);
        RegisterBattleScene(scenes, {});
    });
}
