#include "engine/platform/main_loop.hpp"

#include <emscripten.h>
#include <memory>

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
    if (loop->step()) return;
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

} // namespace engine
