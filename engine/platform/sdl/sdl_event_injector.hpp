#pragma once
#include <string>

namespace engine {

/// Puts synthetic window-system events into SDL's event queue, where the backend's next
/// BeginFrame picks them up exactly like real ones. For end-to-end tests of the event path and
/// for tools; needs SDL video running (an SdlBackend alive). Coordinates are window units.
namespace SdlEventInjector {

void MouseMove(int x, int y);
void MouseButton(int x, int y, bool down, int button = 1);
/// A mouse event SDL made up from a touch (those are ignored in favour of the finger events).
void TouchMouseButton(int x, int y, bool down);
/// A finger at a position in 0..1 of the window; phase 0 down, 1 motion, 2 up.
void Finger(long long fingerId, float x, float y, int phase);
/// A key by SDL's scancode name ("Escape", "AC Back", "Keypad Enter"...); false for an unknown name.
bool KeyByName(const std::string& name, bool down, bool repeat = false);
/// Up to 31 bytes of UTF-8, as one SDL text event carries.
void Text(const std::string& utf8);
void Quit();
/// Resizes a window as a user dragging its border would; false for an unknown window.
bool ResizeWindow(unsigned windowId, int width, int height);

} // namespace SdlEventInjector
} // namespace engine
