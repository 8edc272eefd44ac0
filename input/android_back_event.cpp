/*
 * Checks for the back key every frame on a phone and passes a press on as an exit request or an
 * event.
 */
#include "input/android_back_event.hpp"

#include "engine/core/engine.hpp"
#include "engine/input/input.hpp"
#include "engine/platform/platform_info.hpp"
#include "toolkit/app_exit.hpp"

void AndroidBackEvent::Update()
{
    if (engine::PlatformInfo::Kind() != engine::PlatformKind::Phone) return;
    // A world without an engine has no input, so nothing happens.
    const engine::Input* input = world().engine() ? world().engine()->Get<engine::Input>() : nullptr;
    if (input && input->KeyWentDown(engine::Key::Escape)) InvokeEventAction();
}

void AndroidBackEvent::InvokeEventAction()
{
    if (justExitTheApp)
        AppExit::Request();
    else
        onAndroidBackButtonDown.Invoke();
}
