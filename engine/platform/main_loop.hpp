#pragma once
#include <functional>

namespace engine {

/// Runs `step` once a frame until it returns false, then calls `finished` once. On the desktop
/// this loops here and returns after `finished`. In the browser each frame is a callback of the
/// page's animation loop: this returns at once, so whatever the two functions use must be owned
/// by them (captured by value), not by the caller's stack.
void RunMainLoop(std::function<bool()> step, std::function<void()> finished);

} // namespace engine
