#pragma once

namespace engine {

/// The application's window as the operating system sees it.
class AppWindow
{
  public:
    /// Sends the window to the background (minimised), as a phone does with an app it leaves
    /// running. Headless or without a platform backend only the request is counted.
    static void Minimize();
    /// How many times Minimize was called in this process (for tests and tools).
    static int MinimizeRequests();
    /// Fills the screen with the window (desktop) or leaves it; headless only the wish is kept.
    static void SetFullscreen(bool fullscreen);
    /// The last wish given to SetFullscreen (false at start).
    static bool Fullscreen();
};

} // namespace engine
