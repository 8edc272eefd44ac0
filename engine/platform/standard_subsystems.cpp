/*
 * Builds the engine's usual set of subsystems in dependency order and hands out pointers to them
 * through one struct. Storage and link opening come first, then the platform backend, then input,
 * network, physics, audio and the rest, with the renderer after the device it draws to. A script
 * player is added last, and only when there are commands to run. Headless runs differ in their
 * data folder, link opening and drawing device.
 */
#include "engine/platform/standard_subsystems.hpp"

#include "engine/audio/audio_system.hpp"
#include "engine/core/engine.hpp"
#include "engine/input/input.hpp"
#include "engine/log/log.hpp"
#include "engine/net/http_service.hpp"
#include "engine/physics/physics.hpp"
#include "engine/platform/analytics.hpp"
#include "engine/platform/backend_factory.hpp"
#include "engine/platform/url_opener.hpp"
#include "engine/render/deferred_render_device.hpp"
#include "engine/render/renderer.hpp"
#include "engine/script/script_player.hpp"
#include "engine/store/credential_store.hpp"
#include "engine/store/data_directory.hpp"
#include "engine/store/settings_store.hpp"
#include "engine/tween/tweens.hpp"
#include "engine/ui/event_system.hpp"

namespace engine {

namespace {
/// Owns the recording device of a headless run for as long as the renderer draws into it.
class HeadlessDrawing : public Subsystem
{
  public:
    explicit HeadlessDrawing(RenderDevice& target) : device(target) {}
    DeferredRenderDevice device;
};

void AddServices(Engine& engine, StandardSubsystems& out)
{
    std::filesystem::path dataFolder = engine.config().dataDir;
    // Without a configured folder, a headless run gets no settings, credentials or analytics
    // subsystem, and those pointers stay as the caller passed them; check them before use.
    if (dataFolder.empty() && !engine.headless()) dataFolder = DataDirectory::Path();
    if (!dataFolder.empty())
    {
        out.settings = &engine.AddSubsystem<SettingsStore>(dataFolder);
        out.credentials = &engine.AddSubsystem<CredentialStore>(dataFolder);
        out.analytics = &engine.AddSubsystem<AnalyticsSink>(dataFolder);
    }
    out.urls = &engine.AddSubsystem<UrlOpener>();
    if (engine.headless()) out.urls->SetMode(UrlOpener::Mode::Record);
}
} // namespace

bool AddStandardSubsystems(Engine& engine, std::vector<ScriptCommand> script, StandardSubsystems& out,
                           HttpClientOptions http)
{
    // The script's expect-log sees what the subsystems log while they start.
    auto scriptLog = script.empty() ? nullptr : std::make_unique<LogCapture>();
    AddServices(engine, out);
    out.backend = &AddPlatformBackend(engine);
    // Stopping here leaves the services and the backend added to the engine, while the later
    // pointers in out are not set.
    if (!out.backend->Ok())
    {
        Log::Error("The game window could not be opened");
        return false;
    }
    out.device = &out.backend->device();
    // Replaces the backend's device in out, so the renderer and the script's screenshots below
    // both go through the recording device.
    if (engine.headless()) out.device = &engine.AddSubsystem<HeadlessDrawing>(out.backend->device()).device;
    out.input = &engine.AddSubsystem<Input>();
    out.events = &engine.AddSubsystem<EventSystem>();
    out.http = &engine.AddSubsystem<HttpService>(std::move(http));
    out.physics = &engine.AddSubsystem<Physics>();
    out.tweens = &engine.AddSubsystem<Tweens>();
    out.audio = &engine.AddSubsystem<AudioSystem>(engine.config());
    out.renderer = &engine.AddSubsystem<Renderer>(*out.device);
    if (!script.empty())
    {
        // Copied to a local so that the callback holds the device pointer and not a reference to
        // out, which may be gone when a screenshot is taken.
        RenderDevice* device = out.device;
        out.script = &engine.AddSubsystem<ScriptPlayer>(
            std::move(script), [device](const std::string& path) { return SavePng(device->ReadPixels(), path); },
            std::move(scriptLog));
    }
    return true;
}

} // namespace engine
