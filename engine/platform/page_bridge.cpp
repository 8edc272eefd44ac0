/*
 * Hands messages from the page to the receivers on a named object, and keeps a process-wide table
 * of named functions that describe the game. Deliver looks the object up anew on each call, and
 * View runs the stored function each time it is asked.
 */
#include "engine/platform/page_bridge.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/log/format.hpp"
#include "engine/log/log.hpp"

#include <map>

namespace engine {

int PageBridge::Deliver(std::string_view objectName, std::string_view method, const std::string& value)
{
    Engine* engine = Engine::CurrentOrNull();
    GameObject* target = engine != nullptr ? engine->world().Find(objectName) : nullptr;
    // The page tries the objects that may take a message in turn, so a missing one is no fault.
    if (target == nullptr) return 0;
    int taken = 0;
    // Every receiver is asked even after one has accepted, so two takers give 2.
    for (PageMessageReceiver* receiver : target->GetComponents<PageMessageReceiver>())
        if (receiver->ReceivePageMessage(method, value)) ++taken;
    if (taken == 0) Log::Warning(Format("Page message {0}.{1}: the object has no such method", objectName, method));
    return taken;
}

namespace {
std::map<std::string, std::function<std::string()>, std::less<>>& Views()
{
    // Created on first use, so SetView also works during static initialisation. The transparent
    // std::less<> lets View search by string_view without building a string.
    static std::map<std::string, std::function<std::string()>, std::less<>> views;
    return views;
}
} // namespace

void PageBridge::SetView(std::string name, std::function<std::string()> describe)
{
    if (describe)
        Views()[std::move(name)] = std::move(describe);
    else
        Views().erase(name);
}

std::string PageBridge::View(std::string_view name)
{
    auto found = Views().find(name);
    return found != Views().end() ? found->second() : std::string();
}

#ifndef __EMSCRIPTEN__
bool PageBridge::Available()
{
    return false;
}

std::string PageBridge::Call(std::string_view /*function*/, std::string_view /*argument*/)
{
    return {};
}
#endif

} // namespace engine
