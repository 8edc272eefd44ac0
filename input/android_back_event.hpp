#pragma once
#include "engine/core/component.hpp"
#include "engine/core/event.hpp"

/// Watches the back key (the phone's, reported as Escape, and the web page's Escape) and either
/// sends the app to the background or runs the handlers bound to it. A panel open above the scene
/// (BackKeyStack) takes the press first. Does nothing on other platforms.
class AndroidBackEvent : public engine::Component
{
  public:
    bool justExitTheApp = false;
    /// Run in binding order on each press.
    engine::Event<> onAndroidBackButtonDown;

    void InvokeEventAction();

  protected:
    void Update() override;
};
