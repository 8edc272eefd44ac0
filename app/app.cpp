#include "app/app.hpp"

#include "app/autoplay/autoplay_setup.hpp"
#include "engine/core/engine.hpp"
#include "engine/log/format.hpp"
#include "engine/log/log.hpp"
#include "engine/platform/standard_subsystems.hpp"
#include "engine/script/input_script.hpp"
#include "engine/script/script_player.hpp"
#include "engine/store/data_directory.hpp"

#include <iostream>

namespace app {

namespace {

std::string SceneList(const engine::SceneManager& scenes)
{
    std::string names;
    for (int i = 0; i < scenes.SceneCount(); ++i)
        names += (i ? ", \"" : "\"") + scenes.NameAt(i) + "\"";
    return names;
}

} // namespace

int RunApp(const AppOptions& options, const std::function<void(engine::SceneManager&)>& registerScenes)
{
    using engine::Log;
    if (!options.logPath.empty() && !Log::OpenFile(options.logPath))
    {
        std::cerr << "chalice: cannot write the log file \"" << options.logPath << "\"\n";
        return 2;
    }

    std::vector<engine::ScriptCommand> script;
    if (!options.scriptPath.empty())
    {
        auto parsed = engine::LoadInputScript(options.scriptPath);
        if (!parsed.Ok())
        {
            for (const auto& error : parsed.errors)
                std::cerr << "chalice: " << options.scriptPath << ": " << error << "\n";
            return 2;
        }
        script = std::move(parsed.commands);
    }

    if (!options.dataDir.empty())
    {
        std::string error;
        if (!engine::DataDirectory::Ensure(options.dataDir, error))
        {
            std::cerr << "chalice: cannot use the data folder \"" << options.dataDir << "\": " << error << "\n";
            return 2;
        }
        engine::DataDirectory::SetOverride(options.dataDir);
    }

    engine::EngineConfig config;
    config.headless = options.headless;
    config.width = options.width;
    config.height = options.height;
    config.fullscreen = options.fullscreen;
    config.dataDir = engine::DataDirectory::Path().string();
    config.contentDir = options.contentDir.empty() ? std::string(CHALICE_CONTENT_DIR) : options.contentDir;
    config.seed = options.seed;

    engine::Engine engine(config);
    engine::StandardSubsystems subsystems;
    engine::HttpClientOptions http;
    http.extraCaFile = options.portal.caFile;
    if (!engine::AddStandardSubsystems(engine, std::move(script), subsystems, std::move(http))) return 1;
    auto& scenes = engine.scenes();
    registerScenes(scenes);
    if (scenes.SceneCount() == 0)
    {
        Log::Error("No scenes are registered");
        return 1;
    }

    int first = 0;
    if (!options.scene.empty() && (first = scenes.IndexOf(options.scene)) < 0)
    {
        std::cerr << "chalice: unknown scene \"" << options.scene << "\"; the scenes are " << SceneList(scenes) << "\n";
        return 2;
    }
    engine::Subscription autoplay;
    if (options.autoplay)
    {
        std::optional<GameController::GameFaction> faction;
        if (options.faction == "Hussites") faction = GameController::GameFaction::Hussites;
        if (options.faction == "Crusaders") faction = GameController::GameFaction::Crusaders;
        autoplay = AttachAutoplayer(engine, faction, scenes.NameAt(first));
    }
    engine::Subscription quitOnLoad;
    if (!options.quitOnScene.empty())
    {
        if (scenes.IndexOf(options.quitOnScene) < 0)
        {
            std::cerr << "chalice: unknown scene \"" << options.quitOnScene << "\" for --quit-on-scene; the scenes are "
                      << SceneList(scenes) << "\n";
            return 2;
        }
        quitOnLoad = scenes.loaded.Subscribe([&](const std::string& name, int) {
            if (name == options.quitOnScene)
            {
                Log::Info(engine::Format("Scene \"{0}\" loaded; quitting as asked", name));
                engine.RequestQuit(0);
            }
        });
    }
    if (options.headless && !options.maxSeconds && options.quitOnScene.empty() && options.scriptPath.empty())
        Log::Warning("Running headless with nothing to stop it; end it with Ctrl+C or give --max-seconds");

    scenes.LoadNow(first);
    while (!engine.QuitRequested())
    {
        engine.Step();
        if (options.maxSeconds && engine.time().time >= *options.maxSeconds - 1e-9) engine.RequestQuit(0);
        // Nobody plays a headless run after its script, so the script's end is the run's end unless
        // the run was told when to stop.
        if (options.headless && subsystems.script && subsystems.script->Finished() && !options.maxSeconds &&
            options.quitOnScene.empty() && !engine.QuitRequested())
        {
            Log::Info("The script has ended; quitting");
            engine.RequestQuit(0);
        }
    }
    if (subsystems.script && subsystems.script->Failed()) return 1;
    return engine.ExitCode();
}

} // namespace app
