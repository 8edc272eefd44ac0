/*
 * Runs frames back to back on the calling thread in builds without Emscripten; an empty `finished`
 * is skipped.
 */
#include "engine/platform/main_loop.hpp"

namespace engine {

#ifndef __EMSCRIPTEN__
void RunMainLoop(std::function<bool()> step, std::function<void()> finished)
{
    while (step())
    {
    }
    if (finished) finished();
}

bool HostPacesFrames()
{
    return false;
}
#endif

} // namespace engine
