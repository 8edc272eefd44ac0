/*
 * Builds SDL events by hand and pushes them onto SDL's queue, so they travel through the same
 * polling and handling as real input. Each event starts zeroed and only the needed fields are
 * filled in. Pushing changes the queue alone: SDL's own keyboard and mouse state does not follow.
 * ResizeWindow differs in acting on the window itself and letting SDL report the change.
 */
#include "engine/platform/sdl/sdl_event_injector.hpp"

#include <SDL.h>
#include <algorithm>
#include <cstring>

namespace engine::SdlEventInjector {

namespace {
// Gives 0, which SDL uses for no window, when none has keyboard focus.
Uint32 FocusWindowId()
{
    SDL_Window* window = SDL_GetKeyboardFocus();
    return window != nullptr ? SDL_GetWindowID(window) : 0;
}
} // namespace

void MouseMove(int x, int y)
{
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = FocusWindowId();
    event.motion.x = x;
    event.motion.y = y;
    SDL_PushEvent(&event);
}

void MouseButton(int x, int y, bool down, int button)
{
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = FocusWindowId();
    event.button.button = static_cast<Uint8>(button);
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = x;
    event.button.y = y;
    SDL_PushEvent(&event);
}

void TouchMouseButton(int x, int y, bool down)
{
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    // This marker is what makes the backend skip the event, as a real touch also arrives as a
    // finger event.
    event.button.which = SDL_TOUCH_MOUSEID;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = x;
    event.button.y = y;
    SDL_PushEvent(&event);
}

void Finger(long long fingerId, float x, float y, int phase)
{
    SDL_Event event{};
    event.type = phase == 0 ? SDL_FINGERDOWN : phase == 1 ? SDL_FINGERMOTION : SDL_FINGERUP;
    event.tfinger.touchId = 1;
    event.tfinger.fingerId = fingerId;
    event.tfinger.x = x;
    event.tfinger.y = y;
    event.tfinger.pressure = 1.0f;
    SDL_PushEvent(&event);
}

bool KeyByName(const std::string& name, bool down, bool repeat)
{
    const SDL_Scancode code = SDL_GetScancodeFromName(name.c_str());
    // Checked before anything is pushed, so an unknown name leaves the queue untouched.
    if (code == SDL_SCANCODE_UNKNOWN) return false;
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = FocusWindowId();
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.scancode = code;
    event.key.keysym.sym = SDL_GetKeyFromScancode(code);
    SDL_PushEvent(&event);
    return true;
}

void Text(const std::string& utf8)
{
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    event.text.windowID = FocusWindowId();
    // One byte is held back for the terminator, which the zeroed event already supplies: 40 bytes
    // of input are cut to 31.
    const std::size_t length = std::min(utf8.size(), sizeof(event.text.text) - 1);
    std::memcpy(event.text.text, utf8.data(), length);
    SDL_PushEvent(&event);
}

void Quit()
{
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
}

bool ResizeWindow(unsigned windowId, int width, int height)
{
    SDL_Window* window = SDL_GetWindowFromID(windowId);
    if (window == nullptr) return false;
    // SDL announces this with a size-changed window event, the one the backend uses to refresh its
    // viewport.
    SDL_SetWindowSize(window, width, height);
    return true;
}

} // namespace engine::SdlEventInjector
