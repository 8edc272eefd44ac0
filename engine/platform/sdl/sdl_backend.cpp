#include "engine/platform/sdl/sdl_backend.hpp"

#include "engine/core/engine.hpp"
#include "engine/input/input.hpp"
#include "engine/log/format.hpp"
#include "engine/log/log.hpp"
#include "engine/platform/sdl/sdl_library.hpp"
#include "engine/platform/sdl/sdl_render_device.hpp"
#include "engine/render/deferred_render_device.hpp"

#include <SDL.h>
#include <chrono>
#include <ctime>
#include <map>
#include <optional>
#include <string>

namespace engine {

namespace {
// Taken while the program's globals are set up, just after the libraries are loaded: the start
// the first frame's log line counts from.
const auto programStart = std::chrono::steady_clock::now();
bool firstFrameLogged = false;

std::optional<Key> KeyFromScancode(SDL_Scancode code)
{
    switch (code)
    {
    case SDL_SCANCODE_LEFT:
        return Key::Left;
    case SDL_SCANCODE_RIGHT:
        return Key::Right;
    case SDL_SCANCODE_UP:
        return Key::Up;
    case SDL_SCANCODE_DOWN:
        return Key::Down;
    case SDL_SCANCODE_SPACE:
        return Key::Space;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_RETURN2:
    case SDL_SCANCODE_KP_ENTER:
        return Key::Enter;
    case SDL_SCANCODE_ESCAPE:
    case SDL_SCANCODE_AC_BACK: // the phone's back key
        return Key::Escape;
    case SDL_SCANCODE_BACKSPACE:
        return Key::Backspace;
    case SDL_SCANCODE_TAB:
        return Key::Tab;
    case SDL_SCANCODE_F11:
        return Key::F11;
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT:
        return Key::Alt;
    case SDL_SCANCODE_S:
        return Key::S;
    case SDL_SCANCODE_1:
    case SDL_SCANCODE_KP_1:
        return Key::Digit1;
    case SDL_SCANCODE_2:
    case SDL_SCANCODE_KP_2:
        return Key::Digit2;
    case SDL_SCANCODE_3:
    case SDL_SCANCODE_KP_3:
        return Key::Digit3;
    case SDL_SCANCODE_4:
    case SDL_SCANCODE_KP_4:
        return Key::Digit4;
    default:
        return std::nullopt;
    }
}
} // namespace

struct SdlBackend::Impl
{
    bool headless = false;
    bool ok = false;
    // Video (and with it SDL's event queue and its SIGINT/SIGTERM handlers) for the event pump.
    std::unique_ptr<SdlLibrary> video;
    std::unique_ptr<SdlRenderDevice> device;
    // A window's frames are recorded first, so one that shows nothing new is neither drawn nor
    // presented (a menu left alone costs next to nothing).
    std::unique_ptr<DeferredRenderDevice> recorder;
    int refreshRate = 0;
    // SDL's finger ids are large numbers; Input gets small ones, reused once a finger lifts.
    std::map<SDL_FingerID, int> fingers;

    // Returns the small id of a known finger, or gives a new finger the lowest free one. If
    // fingers hold 0 and 1 and the first lifts, the next to land gets 0 again. Without allocate an
    // unknown finger gives -1.
    int FingerId(SDL_FingerID finger, bool allocate)
    {
        if (auto found = fingers.find(finger); found != fingers.end()) return found->second;
        if (!allocate) return -1;
        int id = 0;
        // The map is ordered by SDL's ids, not the small ones, so each time a candidate is taken
        // the scan restarts with the next number.
        for (bool taken = true; taken;)
        {
            taken = false;
            for (const auto& [sdlId, small] : fingers)
                if (small == id)
                {
                    taken = true;
                    ++id;
                    break;
                }
        }
        fingers.emplace(finger, id);
        return id;
    }

    void ReadRefreshRate()
    {
        SDL_Window* window = SDL_GetWindowFromID(device->WindowId());
        SDL_DisplayMode mode;
        refreshRate = window != nullptr && SDL_GetWindowDisplayMode(window, &mode) == 0 ? mode.refresh_rate : 0;
    }

    // Mouse events come in window units, which differ from pixels on high-density displays: at a
    // factor of 2, (100, 50) becomes (200, 100).
    Vec2 FromWindow(int x, int y) const
    {
        return {static_cast<float>(x) * device->PixelsPerWindowUnitX(),
                static_cast<float>(y) * device->PixelsPerWindowUnitY()};
    }

    // SDL reports touches as fractions of the window, so (0.5, 0.25) in a 1280x720 viewport is
    // (640, 180).
    Vec2 FromNormalised(float x, float y) const
    {
        const PixelRect viewport = device->Viewport();
        return {x * static_cast<float>(viewport.width), y * static_cast<float>(viewport.height)};
    }

    void Handle(const SDL_Event& event, Engine& engine, Input* input)
    {
        switch (event.type)
        {
        case SDL_QUIT:
            engine.RequestQuit();
            break;
        case SDL_WINDOWEVENT:
            if (event.window.windowID != device->WindowId()) break;
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                event.window.event == SDL_WINDOWEVENT_SHOWN || event.window.event == SDL_WINDOWEVENT_RESTORED)
            {
                if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) device->RefreshViewport();
                if (recorder) recorder->ForgetSubmitted(); // the window needs its pixels again
            }
            else if (event.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED)
                ReadRefreshRate();
            else if (event.window.event == SDL_WINDOWEVENT_CLOSE)
                engine.RequestQuit();
            break;
        case SDL_MOUSEMOTION:
            // Touches arrive as finger events; SDL's mouse copies of them would count twice.
            if (input != nullptr && event.motion.which != SDL_TOUCH_MOUSEID)
                input->QueuePointerMove(FromWindow(event.motion.x, event.motion.y));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (input != nullptr && event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT)
            {
                const Vec2 at = FromWindow(event.button.x, event.button.y);
                if (event.type == SDL_MOUSEBUTTONDOWN)
                    input->QueuePointerDown(at);
                else
                    input->QueuePointerUp(at);
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
        {
            const bool down = event.type == SDL_FINGERDOWN;
            const int id = FingerId(event.tfinger.fingerId, down);
            if (id < 0) break;
            const TouchPhase phase = down                             ? TouchPhase::Began
                                     : event.type == SDL_FINGERMOTION ? TouchPhase::Moved
                                                                      : TouchPhase::Ended;
            if (input != nullptr) input->QueueTouch(id, FromNormalised(event.tfinger.x, event.tfinger.y), phase);
            if (phase == TouchPhase::Ended) fingers.erase(event.tfinger.fingerId);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (input != nullptr && event.key.repeat == 0)
                if (const auto key = KeyFromScancode(event.key.keysym.scancode))
                    input->QueueKey(*key, event.type == SDL_KEYDOWN);
            break;
        case SDL_TEXTINPUT:
            if (input != nullptr) input->QueueText(event.text.text);
            break;
        default:
            break;
        }
    }
};

namespace {
// SDL falls back to its windowless drivers when there is no display; a window opened there would
// run the game where nobody can see it. Asking for one of them by name is still allowed.
bool HasDisplay()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr) return false;
    const std::string name = driver;
    if (name != "offscreen" && name != "dummy" && name != "evdev") return true;
    // The setting must equal the driver's name exactly. With the variable unset, landing on one of
    // these drivers was SDL's own fallback and counts as having no display.
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    return asked != nullptr && name == asked;
}
} // namespace

SdlBackend::SdlBackend(const EngineConfig& config) : impl_(std::make_unique<Impl>())
{
    impl_->headless = config.headless;
    if (config.headless)
    {
        SdlLibrary::SetDefaultEnv("SDL_VIDEODRIVER", "dummy");
        SdlLibrary::SetDefaultEnv("SDL_AUDIODRIVER", "dummy");
    }
    impl_->video = std::make_unique<SdlLibrary>(SdlLibrary::Part::Video);
    if (!impl_->video->Ok())
        Log::Error(Format("Cannot start SDL video: {0}", impl_->video->Error()));
    else
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT); // left over from an earlier engine in this process

    if (config.headless)
        impl_->device = SdlRenderDevice::CreateHeadless(config.width, config.height);
    else if (impl_->video->Ok() && !HasDisplay())
        Log::Error(
            Format("No display to open the game window on (video driver \"{0}\"); set DISPLAY or WAYLAND_DISPLAY, "
                   "or run with --headless",
                   SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "none"));
    else if (impl_->video->Ok())
        impl_->device = SdlRenderDevice::CreateWindowed(config.title, config.width, config.height, config.fullscreen);
    impl_->ok = impl_->device != nullptr && (config.headless || impl_->video->Ok());

    if (!impl_->device)
    {
        // Keep a frame to draw into so callers need no null checks; the error is already logged.
        impl_->device =
            SdlRenderDevice::CreateHeadless(config.width > 0 ? config.width : 1, config.height > 0 ? config.height : 1);
        impl_->ok = false;
    }
    if (!impl_->device) Log::Error("No render device could be created");
    if (impl_->ok && !config.headless)
    {
        impl_->ReadRefreshRate();
        impl_->recorder = std::make_unique<DeferredRenderDevice>(*impl_->device);
    }
}

SdlBackend::~SdlBackend() = default;

bool SdlBackend::Ok() const
{
    return impl_->ok;
}

bool SdlBackend::IsHeadless() const
{
    return impl_->headless;
}

RenderDevice& SdlBackend::device()
{
    if (impl_->recorder) return *impl_->recorder;
    return *impl_->device;
}

std::uint32_t SdlBackend::WindowId() const
{
    return impl_->device->WindowId();
}

bool SdlBackend::SaveFrame(const std::string& path)
{
    const Image frame = device().ReadPixels();
    if (frame.IsEmpty())
    {
        Log::Warning(Format("Cannot save the frame to {0}: nothing to read back", path));
        return false;
    }
    return SavePng(frame, path);
}

void SdlBackend::SetCursorVisible(bool visible)
{
    if (impl_->video->Ok()) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

bool SdlBackend::CursorVisible() const
{
    // Without video there is no cursor state to ask for, so this reports the default, visible.
    // SDL_QUERY reads the state without changing it.
    return !impl_->video->Ok() || SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE;
}

bool SdlBackend::MinimizeWindow()
{
    if (impl_->headless || !impl_->video->Ok()) return false;
    SDL_Window* window = SDL_GetWindowFromID(impl_->device->WindowId());
    // An id that matches no window gives null here, as can happen when the offscreen substitute is
    // in use. True means only that SDL was asked to minimize.
    if (!window) return false;
    SDL_MinimizeWindow(window);
    return true;
}

bool SdlBackend::SetFullscreen(bool fullscreen)
{
    if (impl_->headless || !impl_->video->Ok()) return false;
    SDL_Window* window = SDL_GetWindowFromID(impl_->device->WindowId());
    // The desktop's own mode: no mode switch, the frame letterboxes as in a window.
    return window && SDL_SetWindowFullscreen(window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
}

int SdlBackend::DisplayRefreshRate() const
{
    return impl_->refreshRate;
}

void SdlBackend::BeginFrame(Engine& engine)
{
    if (!impl_->video->Ok()) return;
    // Looked up each frame and may be null. The queue is still drained then, so quit and resize
    // requests keep working without an Input.
    Input* input = engine.Get<Input>();
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0)
        impl_->Handle(event, engine, input);
}

void SdlBackend::EndFrame(Engine& /*engine*/)
{
    if (impl_->recorder && !impl_->recorder->SubmitIfChanged()) return; // the window still shows this frame
    impl_->device->Present();
    // Once per process, in a window: start-up benchmarks and tools wait for this line. Headless runs
    // leave it out, so a repeated run logs the same lines.
    if (!firstFrameLogged && !impl_->headless)
    {
        firstFrameLogged = true;
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - programStart).count();
        // The CPU time too: on a busy machine the wall time says more about the others.
        const double cpuMs = 1000.0 * static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
        Log::Info(Format("First frame presented {0} ms after start (window, {1} ms of CPU)", static_cast<int>(ms + 0.5),
                         static_cast<int>(cpuMs + 0.5)));
    }
}

} // namespace engine
