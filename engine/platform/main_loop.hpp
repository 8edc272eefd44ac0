#pragma once
#include <functional>

namespace engine {

/// Runs `step` once a frame until it returns false, then calls `finished` once. On the desktop
/// this loops here and returns after `finished`. In the browser each frame is a callback of the
/// page's animation loop: this returns at once, so whatever the two functions use must be owned
/// by them (captured by value), not by the caller's stack.
void RunMainLoop(std::function<bool()> step, std::function<void()> finished);

/// True when the host calls each frame at the display's refresh (the browser's animation frames),
/// so a frame must not wait out the rest of its time budget itself: in the browser such a wait
/// spins on the page's only thread and makes the frame miss the next refresh.
bool HostPacesFrames();

} // namespace engine
