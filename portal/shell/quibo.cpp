/*
 * Sets up the portal host when the Home scene opens and carries calls between the game and the
 * hosting page. Awake counts the opening, settles which host stays, copies the switches, starts
 * the services client and, in the web player, takes the session data from the page. The outward
 * calls are static and need no host, while contest form results go out through an event hub that
 * lives on the host object.
 */
#include "portal/shell/quibo.hpp"

#include "engine/audio/audio_system.hpp"
#include "engine/core/content_path.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/log/format.hpp"
#include "engine/log/log.hpp"
#include "portal/net/app_config_calls.hpp"
#include "portal/net/portal_deployment.hpp"
#include "portal/net/rest_api.hpp"
#include "portal/shell/integrative_container_event.hpp"
#include "portal/shell/tracker.hpp"
#include "portal/shell/web_bridge.hpp"

#include <algorithm>
#include <cctype>
#include <optional>

namespace Zelvor {

namespace {

constexpr int kHomeBuildIndex = 1;

// Takes the text by value because it is lower-cased in place. Case does not matter but spaces do:
// "TRUE" gives true, while " true" gives no value.
std::optional<bool> ReadBoolean(std::string text)
{
    // The unsigned char parameter matters: std::tolower is undefined for negative values other
    // than EOF, which a plain char may hold.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (text == "true") return true;
    if (text == "false") return false;
    return std::nullopt;
}

} // namespace

Network::RestAPI* Quibo::restApi()
{
    return QuiboSwitches::restApi.Get();
}

std::string Quibo::GetToken()
{
    Trace("Vantor -> Integrative Container -> Vantor: GetToken()");
    // A web player without a current bridge also gets the empty string.
    return WebBridge::IsWebPlayer() && WebBridge::Current() != nullptr ? WebBridge::Current()->GetToken()
                                                                       : std::string();
}

std::string Quibo::GetTargetServer()
{
    Trace("Vantor -> Integrative Container -> Vantor: GetTargetServer()");
    return WebBridge::IsWebPlayer() && WebBridge::Current() != nullptr ? WebBridge::Current()->GetTargetServer()
                                                                       : std::string();
}

std::string Quibo::GetAppConfig()
{
    Trace("Vantor -> Integrative Container -> Vantor: GetAppConfig()");
    return WebBridge::IsWebPlayer() && WebBridge::Current() != nullptr ? WebBridge::Current()->GetAppConfig()
                                                                       : std::string();
}

void Quibo::ShowContestForm(int score)
{
    Trace(engine::Format("Vantor -> Integrative Container: ShowContestForm( {0} )", score));
    if (WebBridge::IsWebPlayer() && WebBridge::Current() != nullptr)
    {
        WebBridge::Current()->ShowContestForm(score);
        return;
    }
    // Also reached in a web player that has no bridge, so whoever waits for the form to close
    // still gets an answer.
    Events::IntegrativeContainerEvent::InvokeEvent(Events::IntegrativeContainerEvent::Type::CONTEST_FORM_CLOSED,
                                                   {Events::IntegrativeContainerEvent::Status::OK});
}

void Quibo::SoundMute(const std::string& value)
{
    // Applied before the trace, which reports the resulting volume: "true" logs 0, and an
    // unreadable word logs the volume left as it was.
    ApplySoundMute(value);
    Trace(engine::Format("Integrative Container -> Vantor: SoundMute( {0} )", engine::AudioSystem::MasterVolume()));
}

// The result tells whether the method name is known, not whether its value was usable: SoundMute
// with an unreadable word still returns true.
bool Quibo::ReceivePageMessage(std::string_view method, const std::string& value)
{
    if (method == "SoundMute")
        SoundMute(value);
    else if (method == "ContestFormClosed")
        ContestFormClosed();
    else
        return false;
    return true;
}

void Quibo::ContestFormClosed()
{
    Trace("Integrative Container -> Vantor: ContestFormClosed()");
    Events::IntegrativeContainerEvent::InvokeEvent(Events::IntegrativeContainerEvent::Type::CONTEST_FORM_CLOSED,
                                                   {Events::IntegrativeContainerEvent::Status::OK});
}

void Quibo::Trace(const std::string& message)
{
    if (verbose) engine::Log::Info(message);
}

bool Quibo::ApplySoundMute(const std::string& value)
{
    const std::optional<bool> mute = ReadBoolean(value);
    if (!mute) return false;
    // Unmuting sets full volume, whatever the volume was before the mute.
    engine::AudioSystem::SetMasterVolume(*mute ? 0.0f : 1.0f);
    return true;
}

void Quibo::ResetHostState()
{
    // Only the references and switches are cleared; the host object itself, verbose and
    // deploymentOverrides are not touched here.
    instance.Reset();
    QuiboSwitches::Reset();
    Events::IntegrativeContainerEvent::instance.Reset();
}

void Quibo::Awake()
{
    engine::Engine* engine = engine::Engine::CurrentOrNull();
    if (engine == nullptr || engine->scenes().ActiveSceneIndex() != kHomeBuildIndex) return;
    // Counted before the singleton check, so returning to Home counts even though the new scene's
    // host is then discarded.
    Tracker::Track(Tracker::Action::HOME_OPEN);
    // A duplicate must stop here, or its designer values would overwrite the switches of the
    // surviving host.
    if (!DetectSingleton()) return;
    SetPlatform(platformEditor);
    SetNetworkServices(networkServicesEditor);
    InitRestAPI();
    InitWebGL();
}

bool Quibo::DetectSingleton()
{
    Quibo* existing = instance.Get();
    // A host that is already being destroyed does not count, so a new one can take its place.
    if (existing == nullptr || existing->gameObject().IsBeingDestroyed())
    {
        instance = this;
        world().MarkPersistent(gameObject());
        return true;
    }
    // The surviving object may come through here again, and must not destroy itself.
    if (&existing->gameObject() == &gameObject()) return true;
    world().Destroy(gameObject());
    return false;
}

void Quibo::InitRestAPI()
{
    auto* root = gameObject().GetComponent<Network::RestAPI>();
    // Published before the checks below, so restApi() returns the client even when it is disabled,
    // and null when the object has none.
    QuiboSwitches::restApi = root;
    if (root == nullptr) return;
    if (NetworkServices() != NetworkServicesStatus::ENABLED)
    {
        root->SetEnabled(false);
        return;
    }
    if (!deployment.empty())
    {
        std::string error;
        std::optional<Network::PortalDeployment> values =
            Network::PortalDeployment::Load(engine::ContentPath(deployment), error);
        if (values)
        {
            // Overrides go in after loading and before ApplyTo, so they win over the file. An
            // empty host leaves the file's host, and the plain HTTP flag can only be switched on,
            // not off.
            if (!deploymentOverrides.hostOverride.empty()) values->hostOverride = deploymentOverrides.hostOverride;
            values->allowPlainHttp = values->allowPlainHttp || deploymentOverrides.allowPlainHttp;
            values->ApplyTo(*root);
        }
        else
        {
            engine::Log::Error(engine::Format("Portal deployment: {0}", error));
        }
    }
    // Comes last, so that the client starts with the deployment values in place.
    root->Init();
}

void Quibo::InitWebGL()
{
    if (!WebBridge::IsWebPlayer()) return;
    Network::RestAPI::SetToken(GetToken());
    // Any text other than the two names leaves the server as it was. Token and server do not
    // depend on the configuration parsed below.
    const std::string server = GetTargetServer();
    if (server == "TEST")
        Network::RestAPI::ServerWebGL = Network::TargetServer::TEST;
    else if (server == "PRODUCTION")
        Network::RestAPI::ServerWebGL = Network::TargetServer::PRODUCTION;
    const auto config = Network::AppConfig_GetAppConfig::ResponseConfig(GetAppConfig());
    if (!config)
    {
        engine::Log::Warning("The page's portal configuration could not be read; the player is not logged in");
        return;
    }
    // A missing or unreadable login flag counts as not logged in.
    Network::RestAPI::UserLogged = Network::AppConfig_GetAppConfig::ReadLogged(config->player.logged).value_or(false);
    Network::RestAPI::SetCredentials({config->player.nick.value_or(""), ""});
    Network::RestAPI::SessionTicket = config->flashvars.sessionTicket;
}

} // namespace Zelvor

namespace Zelvor::Events {

engine::GameObject* IntegrativeContainerEventOwner()
{
    Quibo* host = Quibo::instance.Get();
    // A host on its way out counts as missing, so the event hub is not placed on an object about
    // to vanish.
    if (host == nullptr || host->gameObject().IsBeingDestroyed())
    {
        engine::Log::Warning("Quibo prefab is missing!");
        return nullptr;
    }
    return &host->gameObject();
}

} // namespace Zelvor::Events
