#include "input/android_back_event.hpp"

#include "engine/core/engine.hpp"
#include "engine/input/input.hpp"
#include "engine/platform/platform_info.hpp"
#include "toolkit/app_exit.hpp"
#include "toolkit/back_key_stack.hpp"

void AndroidBackEvent::Update()
{
    // The web page's Escape steps back as a phone's back key does; only where that would leave the
    // app does the game open its menu instead (AppExit's handler decides).
    const engine::PlatformKind kind = engine::PlatformInfo::Kind();
    if (kind != engine::PlatformKind::Phone && kind != engine::PlatformKind::Web) return;
    const engine::Input* input = world().engine() ? world().engine()->Get<engine::Input>() : nullptr;
    if (!input || !input->KeyWentDown(engine::Key::Escape)) return;
    // An open panel above the scene closes first.
    if (BackKeyStack::HandleTop()) return;
    InvokeEventAction();
}

void AndroidBackEvent::InvokeEventAction()
{
    if (justExitTheApp)
        AppExit::Request();
    else
        onAndroidBackButtonDown.Invoke();
}
