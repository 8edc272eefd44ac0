#include "engine/platform/web/web_backend.hpp"

#include "engine/core/content_path.hpp"
#include "engine/core/engine.hpp"
#include "engine/input/input.hpp"
#include "engine/log/log.hpp"
#include "engine/platform/web/web_content.hpp"
#include "engine/platform/web/webgl_render_device.hpp"

#include <cstring>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <map>
#include <optional>
#include <vector>

// clang-format off
EM_JS(void, chalice_first_frame_drawn, (), { if (Module.chaliceFirstFrame) Module.chaliceFirstFrame(); });
EM_JS(void, chalice_canvas_origin, (int* left, int* top), {
    const canvas = Module.canvas || document.getElementById("canvas");
    const rect = canvas ? canvas.getBoundingClientRect() : {left: 0, top: 0};
    HEAP32[left >> 2] = Math.round(rect.left);
    HEAP32[top >> 2] = Math.round(rect.top);
});
EM_JS(void, chalice_set_cursor_visible, (int visible), {
    const canvas = Module.canvas || document.getElementById("canvas");
    if (canvas) canvas.style.cursor = visible ? "" : "none";
});
// clang-format on

namespace engine {

namespace {
constexpr const char* canvasSelector = "#canvas";

std::optional<Key> KeyFromCode(const char* code)
{
    static const std::map<std::string, Key, std::less<>> keys = {
        {"ArrowLeft", Key::Left},    {"ArrowRight", Key::Right},   {"ArrowUp", Key::Up},
        {"ArrowDown", Key::Down},    {"Space", Key::Space},        {"Enter", Key::Enter},
        {"NumpadEnter", Key::Enter}, {"Escape", Key::Escape},      {"Backspace", Key::Backspace},
        {"Tab", Key::Tab},           {"BrowserBack", Key::Escape}, {"KeyS", Key::S},
        {"Digit1", Key::Digit1},     {"Digit2", Key::Digit2},      {"Digit3", Key::Digit3},
        {"Digit4", Key::Digit4},     {"Numpad1", Key::Digit1},     {"Numpad2", Key::Digit2},
        {"Numpad3", Key::Digit3},    {"Numpad4", Key::Digit4},
    };
    auto found = keys.find(std::string_view(code));
    if (found == keys.end()) return std::nullopt;
    return found->second;
}

/// One printable character of a key event, or empty (named keys such as "Enter" are longer words).
std::string TypedCharacter(const EmscriptenKeyboardEvent& event)
{
    if (event.ctrlKey || event.metaKey || event.altKey) return {};
    const std::string key = event.key;
    if (key.empty()) return {};
    // One UTF-8 code point: its lead byte tells its length.
    const auto lead = static_cast<unsigned char>(key[0]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    return key.size() == length && lead >= 0x20 ? key : std::string();
}
} // namespace

struct WebBackend::Impl
{
    std::unique_ptr<WebGlRenderDevice> device;
    Input* input = nullptr;
    bool cursorVisible = true;
    bool firstFrameTold = false;
    std::map<long, int> fingers;
    /// The left button went down on the canvas and has not come up yet.
    bool mouseHeld = false;

    Vec2 FromCanvas(long x, long y) const
    {
        return {static_cast<float>(x) * device->PixelsPerCssPixelX(),
                static_cast<float>(y) * device->PixelsPerCssPixelY()};
    }

    int FingerId(long identifier, bool allocate)
    {
        if (auto found = fingers.find(identifier); found != fingers.end()) return found->second;
        if (!allocate) return -1;
        int id = 0;
        for (bool taken = true; taken;)
        {
            taken = false;
            for (const auto& entry : fingers)
                if (entry.second == id)
                {
                    taken = true;
                    ++id;
                    break;
                }
        }
        fingers.emplace(identifier, id);
        return id;
    }

    static EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* event, void* data)
    {
        auto* self = static_cast<Impl*>(data);
        if (self->input == nullptr) return EM_FALSE;
        const Vec2 at = self->FromCanvas(event->targetX, event->targetY);
        if (type == EMSCRIPTEN_EVENT_MOUSEMOVE)
        {
            self->input->QueuePointerMove(at);
            // Let go outside the page altogether: the button is up by the time the pointer is back.
            if (self->mouseHeld && (event->buttons & 1) == 0) self->ReleaseMouse(at);
        }
        else if (event->button == 0 && type == EMSCRIPTEN_EVENT_MOUSEDOWN)
        {
            self->mouseHeld = true;
            self->input->QueuePointerDown(at);
        }
        return EM_FALSE; // the page still sees the event (it focuses the canvas, starts the sound)
    }

    // The button comes up wherever the pointer is (over the page's own buttons, outside the
    // canvas): a drag begun on the canvas always ends.
    static EM_BOOL OnWindowMouseUp(int /*type*/, const EmscriptenMouseEvent* event, void* data)
    {
        auto* self = static_cast<Impl*>(data);
        if (self->input == nullptr || event->button != 0 || !self->mouseHeld) return EM_FALSE;
        int left = 0, top = 0;
        chalice_canvas_origin(&left, &top);
        self->ReleaseMouse(self->FromCanvas(event->clientX - left, event->clientY - top));
        return EM_FALSE;
    }

    void ReleaseMouse(Vec2 at)
    {
        mouseHeld = false;
        input->QueuePointerUp(at);
    }

    static EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* event, void* data)
    {
        auto* self = static_cast<Impl*>(data);
        if (self->input == nullptr) return EM_FALSE;
        for (int i = 0; i < event->numTouches; ++i)
        {
            const EmscriptenTouchPoint& point = event->touches[i];
            if (!point.isChanged) continue;
            const bool began = type == EMSCRIPTEN_EVENT_TOUCHSTART;
            const int id = self->FingerId(point.identifier, began);
            if (id < 0) continue;
            const TouchPhase phase = began                                ? TouchPhase::Began
                                     : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? TouchPhase::Moved
                                     : type == EMSCRIPTEN_EVENT_TOUCHEND  ? TouchPhase::Ended
                                                                          : TouchPhase::Canceled;
            self->input->QueueTouch(id, self->FromCanvas(point.targetX, point.targetY), phase);
            if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled) self->fingers.erase(point.identifier);
        }
        return EM_TRUE; // no copied mouse events, no scrolling or zooming of the page
    }

    static EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* event, void* data)
    {
        auto* self = static_cast<Impl*>(data);
        if (self->input == nullptr) return EM_FALSE;
        const std::optional<Key> key = KeyFromCode(event->code);
        if (key && !event->repeat) self->input->QueueKey(*key, type == EMSCRIPTEN_EVENT_KEYDOWN);
        if (type == EMSCRIPTEN_EVENT_KEYDOWN)
            if (std::string typed = TypedCharacter(*event); !typed.empty()) self->input->QueueText(typed);
        // Keys the game uses must not scroll the page or move the focus away.
        return key.has_value() ? EM_TRUE : EM_FALSE;
    }
};

WebBackend::WebBackend(const EngineConfig& /*config*/) : impl_(std::make_unique<Impl>())
{
    impl_->device = WebGlRenderDevice::Create(canvasSelector);
    if (!impl_->device) return;
    // Sounds still on the server stay there until the audio output fetches them, and pictures
    // until they are first drawn (their placeholder names their size); anything else is asked for.
    SetContentFetcher([](const std::string& path) {
        const bool picture = path.size() > 4 && path.compare(path.size() - 4, 4, ".png") == 0;
        if (!picture && !WebContent::DeferredSoundSeconds(path)) WebContent::Ensure(path);
    });
    Impl* impl = impl_.get();
    emscripten_set_mousedown_callback(canvasSelector, impl, EM_FALSE, &Impl::OnMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, impl, EM_FALSE, &Impl::OnWindowMouseUp);
    emscripten_set_mousemove_callback(canvasSelector, impl, EM_FALSE, &Impl::OnMouse);
    emscripten_set_touchstart_callback(canvasSelector, impl, EM_FALSE, &Impl::OnTouch);
    emscripten_set_touchmove_callback(canvasSelector, impl, EM_FALSE, &Impl::OnTouch);
    emscripten_set_touchend_callback(canvasSelector, impl, EM_FALSE, &Impl::OnTouch);
    emscripten_set_touchcancel_callback(canvasSelector, impl, EM_FALSE, &Impl::OnTouch);
    emscripten_set_keydown_callback(canvasSelector, impl, EM_FALSE, &Impl::OnKey);
    emscripten_set_keyup_callback(canvasSelector, impl, EM_FALSE, &Impl::OnKey);
}

WebBackend::~WebBackend()
{
    emscripten_html5_remove_all_event_listeners();
    SetContentFetcher(nullptr);
}

bool WebBackend::Ok() const
{
    return impl_->device != nullptr;
}

RenderDevice& WebBackend::device()
{
    return *impl_->device;
}

bool WebBackend::SaveFrame(const std::string& path)
{
    if (!impl_->device) return false;
    return SavePng(impl_->device->ReadPixels(), path);
}

void WebBackend::SetCursorVisible(bool visible)
{
    impl_->cursorVisible = visible;
    chalice_set_cursor_visible(visible ? 1 : 0);
}

bool WebBackend::CursorVisible() const
{
    return impl_->cursorVisible;
}

void WebBackend::BeginFrame(Engine& engine)
{
    // The events were queued into Input as they came (between frames); Input applies them in its
    // own BeginFrame, after this one.
    impl_->input = engine.Get<Input>();
    if (impl_->device) impl_->device->FitToCanvas();
}

void WebBackend::AfterUpdate(Engine& /*engine*/)
{
    WebContent::DropPreparedStandIns();
    WebContent::SetDrawing(true);
}

void WebBackend::EndFrame(Engine& /*engine*/)
{
    WebContent::SetDrawing(false);
    if (impl_->firstFrameTold) return;
    impl_->firstFrameTold = true;
    chalice_first_frame_drawn();
}

} // namespace engine
