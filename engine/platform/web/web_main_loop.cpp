#include "engine/platform/main_loop.hpp"

#include <emscripten.h>
#include <memory>

// The time each frame took in the game, for whoever on the page collects it (the figures of
// benchmarks/web): pushed onto Module.chaliceFrameTimes while that is an array.
// clang-format off
EM_JS(void, chalice_frame_time, (double milliseconds), {
    if (Array.isArray(Module.chaliceFrameTimes)) Module.chaliceFrameTimes.push(milliseconds);
});
// clang-format on

namespace engine {

namespace {
struct Loop
{
    std::function<bool()> step;
    std::function<void()> finished;
};

void Tick(void* data)
{
    auto* loop = static_cast<Loop*>(data);
    const double start = emscripten_get_now();
    const bool more = loop->step();
    chalice_frame_time(emscripten_get_now() - start);
    if (more) return;
    emscripten_cancel_main_loop();
    std::unique_ptr<Loop> owned(loop);
    if (owned->finished) owned->finished();
}
} // namespace

void RunMainLoop(std::function<bool()> step, std::function<void()> finished)
{
    // Frames follow the browser's display refresh (requestAnimationFrame).
    auto* loop = new Loop{std::move(step), std::move(finished)};
    emscripten_set_main_loop_arg(&Tick, loop, 0, false);
}

bool HostPacesFrames()
{
    return true;
}

} // namespace engine
