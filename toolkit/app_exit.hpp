#pragma once
#include <functional>

/// The way out of the application for components below the scene flow (the fader's QuitApp preset,
/// the back key). The flow installs its own exit (sending the app to the background) at start-up;
/// until then a request does nothing.
class AppExit
{
  public:
    static void SetHandler(std::function<void()> handler);
    static bool HasHandler();
    static void Request();
};
