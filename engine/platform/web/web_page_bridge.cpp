#include "engine/audio/audio_system.hpp"
#include "engine/log/format.hpp"
#include "engine/log/log.hpp"
#include "engine/platform/page_bridge.hpp"

#include <cstdlib>
#include <emscripten.h>
#include <string>

// The page's functions are looked up on window by name. The reply is a malloc'd UTF-8 text
// (the caller frees it), or 0 when there is no such function; a failing function is logged.
// clang-format off
EM_JS(char*, chalice_call_page, (const char* functionName, const char* argument, int* found), {
    const name = UTF8ToString(functionName);
    const fn = typeof window !== "undefined" ? window[name] : undefined;
    if (typeof fn !== "function") { HEAP32[found >> 2] = 0; return 0; }
    HEAP32[found >> 2] = 1;
    let reply;
    try {
        reply = fn(UTF8ToString(argument));
    } catch (error) {
        console.warn("Page function " + name + " failed: " + error);
        reply = "";
    }
    const text = reply === undefined || reply === null ? "" : String(reply);
    const size = lengthBytesUTF8(text) + 1;
    const out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});
// clang-format on

namespace engine {

bool PageBridge::Available()
{
    return true;
}

std::string PageBridge::Call(std::string_view function, std::string_view argument)
{
    int found = 0;
    char* reply = chalice_call_page(std::string(function).c_str(), std::string(argument).c_str(), &found);
    if (!found)
    {
        Log::Warning(Format("The page has no function {0}", function));
        return {};
    }
    std::string text = reply != nullptr ? reply : "";
    std::free(reply);
    return text;
}

} // namespace engine

/// The page's way in: a message for a method of a named object. Returns how many receivers took it.
extern "C" EMSCRIPTEN_KEEPALIVE int chalice_page_message(const char* objectName, const char* method, const char* value)
{
    return engine::PageBridge::Deliver(objectName ? objectName : "", method ? method : "", value ? value : "");
}

/// A view of the running game by name (PageBridge::View), valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* chalice_page_view(const char* name)
{
    static std::string text;
    text = engine::PageBridge::View(name ? name : "");
    return text.c_str();
}

/// The master volume as the game has it, for the page's sound button and its tests.
extern "C" EMSCRIPTEN_KEEPALIVE float chalice_master_volume()
{
    return engine::AudioSystem::MasterVolume();
}
