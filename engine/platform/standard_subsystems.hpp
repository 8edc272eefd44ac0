#pragma once
#include "engine/net/http_client.hpp"
#include "engine/script/input_script.hpp"

#include <vector>

namespace engine {

class Engine;
class Input;
class HttpService;
class ScriptPlayer;
class PlatformBackend;
class Renderer;
class AudioSystem;
class EventSystem;
class Tweens;
class Physics;
class RenderDevice;
class SettingsStore;
class CredentialStore;
class AnalyticsSink;
class UrlOpener;

/// The subsystems AddStandardSubsystems made, for callers that need to reach them directly.
struct StandardSubsystems
{
    PlatformBackend* backend = nullptr;
    Input* input = nullptr;
    AudioSystem* audio = nullptr;
    EventSystem* events = nullptr;
    Physics* physics = nullptr;
    Tweens* tweens = nullptr;
    Renderer* renderer = nullptr;
    /// What the renderer draws into: the platform's device, or in headless runs a recording of each
    /// frame that is rasterised only when read back.
    RenderDevice* device = nullptr;
    HttpService* http = nullptr;
    ScriptPlayer* script = nullptr;
    /// The services of the data folder; null in headless runs that name no data folder, so tests
    /// never write into the user's own.
    SettingsStore* settings = nullptr;
    CredentialStore* credentials = nullptr;
    AnalyticsSink* analytics = nullptr;
    /// Records instead of launching a browser in headless runs.
    UrlOpener* urls = nullptr;
};

/// Adds the subsystems a game runs with, in the order their frame hooks must run:
/// platform events, input, HTTP replies, physics, tweens and animators, audio, drawing, and last
/// the input script (when given), which steps after the frame is drawn. Before them come the
/// services without frame hooks, so they outlive the rest: the settings store, credential store
/// and analytics sink of EngineConfig::dataDir (the user's data folder when empty, except in
/// headless runs, which then have none) and the URL opener. False after a logged error (for
/// example when the window cannot be opened). `http` configures the HTTP service (an extra trusted
/// certificate for a development server).
bool AddStandardSubsystems(Engine& engine, std::vector<ScriptCommand> script, StandardSubsystems& out,
                           HttpClientOptions http = {});

} // namespace engine
