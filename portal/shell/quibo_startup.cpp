/*
 * Announces readiness to the hosting page from the startup scene and hands the page's mute command
 * to Quibo's static parser, which needs no host instance. Awake must store the scene index before
 * calling VantorAppReady, which does nothing unless that index is 0.
 */
#include "portal/shell/quibo_startup.hpp"

#include "engine/audio/audio_system.hpp"
#include "engine/core/engine.hpp"
#include "engine/log/format.hpp"
#include "engine/log/log.hpp"
#include "portal/shell/quibo.hpp"
#include "portal/shell/web_bridge.hpp"

namespace Zelvor {

void QuiboStartup::Awake()
{
    engine::Engine* engine = engine::Engine::CurrentOrNull();
    // Without a running engine the index is -1, so nothing is announced.
    scene = engine != nullptr ? engine->scenes().ActiveSceneIndex() : -1;
    VantorAppReady();
}

void QuiboStartup::VantorAppReady()
{
    if (scene != 0) return;
    Trace("Vantor -> Integrative Container: VantorAppReady()");
    if (WebBridge::IsWebPlayer() && WebBridge::Current() != nullptr) WebBridge::Current()->VantorAppReady();
}

bool QuiboStartup::ReceivePageMessage(std::string_view method, const std::string& value)
{
    if (method != "SoundMute") return false;
    SoundMute(value);
    return true;
}

void QuiboStartup::SoundMute(const std::string& value)
{
    Quibo::ApplySoundMute(value);
    Trace(engine::Format("Integrative Container -> Vantor: SoundMute( {0} )", engine::AudioSystem::MasterVolume()));
}

void QuiboStartup::Trace(const std::string& message) const
{
    if (verbose) engine::Log::Info(message);
}

} // namespace Zelvor
