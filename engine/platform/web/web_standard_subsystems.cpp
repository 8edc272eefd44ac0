// The standard subsystem set of the browser build: the web backend instead of SDL's, the same
// order of frame hooks as on the desktop. There is no credential store: the page signs the player
// in and hands the game a session token, so no password is kept in the browser.
#include "engine/audio/audio_system.hpp"
#include "engine/core/engine.hpp"
#include "engine/input/input.hpp"
#include "engine/log/log.hpp"
#include "engine/net/http_service.hpp"
#include "engine/physics/physics.hpp"
#include "engine/platform/analytics.hpp"
#include "engine/platform/standard_subsystems.hpp"
#include "engine/platform/url_opener.hpp"
#include "engine/platform/web/web_backend.hpp"
#include "engine/render/renderer.hpp"
#include "engine/script/script_player.hpp"
#include "engine/store/settings_store.hpp"
#include "engine/tween/tweens.hpp"
#include "engine/ui/event_system.hpp"

namespace engine {

bool AddStandardSubsystems(Engine& engine, std::vector<ScriptCommand> script, StandardSubsystems& out)
{
    const std::filesystem::path dataFolder = engine.config().dataDir;
    if (!dataFolder.empty())
    {
        out.settings = &engine.AddSubsystem<SettingsStore>(dataFolder);
        out.analytics = &engine.AddSubsystem<AnalyticsSink>(dataFolder);
    }
    out.urls = &engine.AddSubsystem<UrlOpener>();
    auto& backend = engine.AddSubsystem<WebBackend>(engine.config());
    if (!backend.Ok())
    {
        Log::Error("The game cannot draw on this page: WebGL is not available");
        return false;
    }
    out.device = &backend.device();
    out.input = &engine.AddSubsystem<Input>();
    out.events = &engine.AddSubsystem<EventSystem>();
    out.http = &engine.AddSubsystem<HttpService>();
    out.physics = &engine.AddSubsystem<Physics>();
    out.tweens = &engine.AddSubsystem<Tweens>();
    out.audio = &engine.AddSubsystem<AudioSystem>(engine.config());
    out.renderer = &engine.AddSubsystem<Renderer>(*out.device);
    if (!script.empty())
    {
        RenderDevice* device = out.device;
        out.script = &engine.AddSubsystem<ScriptPlayer>(
            std::move(script), [device](const std::string& path) { return SavePng(device->ReadPixels(), path); });
    }
    return true;
}

} // namespace engine
