#include "app/app.hpp"

#include "app/autoplay/autoplay_setup.hpp"
#include "app/pointer_targets_view.hpp"
#include "engine/core/engine.hpp"
#include "engine/log/format.hpp"
#include "engine/log/log.hpp"
#include "engine/platform/main_loop.hpp"
#include "engine/platform/standard_subsystems.hpp"
#include "engine/script/input_script.hpp"
#include "engine/script/script_player.hpp"
#include "engine/store/data_directory.hpp"
#include "portal/shell/quibo.hpp"

#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>

namespace app {

namespace {

// Builds the quoted list for error messages: scenes A and B give "A", "B", and no scenes give an
// empty string.
std::string SceneList(const engine::SceneManager& scenes)
{
    std::string names;
    for (int i = 0; i < scenes.SceneCount(); ++i)
        names += (i ? ", \"" : "\"") + scenes.NameAt(i) + "\"";
    return names;
}

// Absolute from the start: content paths are joined to it in several places, and a relative
// folder joined twice (or after a change of working folder) loses the files it names.
std::string ContentFolder(const std::string& given)
{
    const std::filesystem::path folder =
        given.empty() ? std::filesystem::path(CHALICE_CONTENT_DIR) : std::filesystem::path(given);
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(folder, ec);
    return ec ? folder.string() : absolute.lexically_normal().string();
}

} // namespace

int RunApp(const AppOptions& options, const std::function<void(engine::SceneManager&)>& registerScenes,
           const std::function<bool(engine::Engine&)>& checkContent)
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

    // The game's portal host follows --portal-host like the portal check does (the web page names
    // its own origin, which serves the portal's services beside the page).
    Zelvor::Quibo::deploymentOverrides = {options.portal.host, options.portal.plainHttp};
    Zelvor::Quibo::verbose = options.portal.trace;

    engine::EngineConfig config;
    config.title = "Kalich – karetní bitva";
    config.headless = options.headless;
    config.width = options.width;
    config.height = options.height;
    config.fullscreen = options.fullscreen;
    config.dataDir = engine::DataDirectory::Path().string();
    config.contentDir = ContentFolder(options.contentDir);
    config.seed = options.seed;

    // The running game owns everything its frames use: in the browser the frames run after this
    // function has returned.
    struct Running
    {
        explicit Running(const engine::EngineConfig& config) : engine(config) { AddPointerTargetsView(engine); }
        ~Running() { RemovePointerTargetsView(); }
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;
        engine::Engine engine;
        engine::StandardSubsystems subsystems;
        engine::Subscription autoplay;
        engine::Subscription quitOnLoad;
        int exitCode = 0;
    };
    auto running = std::make_shared<Running>(config);
    engine::Engine& engine = running->engine;
    engine::HttpClientOptions http;
    http.extraCaFile = options.portal.caFile;
    if (!engine::AddStandardSubsystems(engine, std::move(script), running->subsystems, std::move(http))) return 1;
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
    if (options.autoplay)
    {
        std::optional<GameController::GameFaction> faction;
        if (options.faction == "Hussites") faction = GameController::GameFaction::Hussites;
        if (options.faction == "Crusaders") faction = GameController::GameFaction::Crusaders;
        running->autoplay = AttachAutoplayer(engine, faction, scenes.NameAt(first));
    }
    if (!options.quitOnScene.empty())
    {
        if (scenes.IndexOf(options.quitOnScene) < 0)
        {
            std::cerr << "chalice: unknown scene \"" << options.quitOnScene << "\" for --quit-on-scene; the scenes are "
                      << SceneList(scenes) << "\n";
            return 2;
        }
        running->quitOnLoad =
            scenes.loaded.Subscribe([&engine, name = options.quitOnScene](const std::string& loaded, int) {
                if (loaded == name)
                {
                    Log::Info(engine::Format("Scene \"{0}\" loaded; quitting as asked", loaded));
                    engine.RequestQuit(0);
                }
            });
    }
    if (options.headless && !options.maxSeconds && options.quitOnScene.empty() && options.scriptPath.empty())
        Log::Warning("Running headless with nothing to stop it; end it with Ctrl+C or give --max-seconds");

    // A fault in the authored content refuses the start before any scene can touch the player's data.
    if (checkContent && !checkContent(engine)) return 2;

    scenes.LoadNow(first);
    const std::optional<double> maxSeconds = options.maxSeconds;
    // Nobody plays a headless run after its script, so the script's end is the run's end unless
    // the run was told when to stop.
    const bool endWithScript =
        options.headless && !options.scriptPath.empty() && !options.maxSeconds && options.quitOnScene.empty();
    engine::RunMainLoop(
        [running, maxSeconds, endWithScript] {
            engine::Engine& game = running->engine;
            if (game.QuitRequested()) return false;
            game.Step();
            if (maxSeconds && game.time().time >= *maxSeconds - 1e-9) game.RequestQuit(0);
            // A script with no commands (empty, or comments only) has no player, and has ended too.
            if (endWithScript && (!running->subsystems.script || running->subsystems.script->Finished()) &&
                !game.QuitRequested())
            {
                Log::Info("The script has ended; quitting");
                game.RequestQuit(0);
            }
            return true;
        },
        [running, headless = options.headless] {
            running->exitCode =
                running->subsystems.script && running->subsystems.script->Failed() ? 1 : running->engine.ExitCode();
            // How long the run lasted on the game's own clock, for timing scripted and autoplayed runs.
            if (headless) std::cout << "chalice: ran " << running->engine.time().time << " s of game time\n";
        });
    return running->exitCode;
}

} // namespace app
