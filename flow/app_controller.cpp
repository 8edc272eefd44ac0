#include "flow/app_controller.hpp"

#include "engine/core/engine.hpp"
#include "engine/platform/app_window.hpp"
#include "engine/platform/platform_info.hpp"
#include "flow/game_menu.hpp"
#include "toolkit/app_exit.hpp"

#include <atomic>

namespace {
// Counts for the whole process; atomic, so it can be raised and read from different threads.
std::atomic<int> exitCount{0};

// Null while no engine exists, so callers test the result before use.
engine::SceneManager* ActiveScenes()
{
    engine::Engine* engine = engine::Engine::CurrentOrNull();
    return engine ? &engine->scenes() : nullptr;
}
} // namespace

void AppController::Scenes::Scene::Load() const
{
    if (engine::SceneManager* scenes = ActiveScenes()) scenes->LoadScene(Name);
}

void AppController::Scenes::LoadNextScene()
{
    if (engine::SceneManager* scenes = ActiveScenes()) scenes->LoadScene(scenes->ActiveSceneIndex() + 1);
}

void AppController::Init()
{
    // The desktop build is the phone build: progress stays on the device, Escape is the back key.
    if (engine::PlatformInfo::BuiltKind() == engine::PlatformKind::Desktop)
        engine::PlatformInfo::OverrideKind(engine::PlatformKind::Phone);
    if (engine::Engine* engine = engine::Engine::CurrentOrNull()) engine->time().targetFrameRate = 60;
    AppExit::SetHandler([] { Exit(); });
}

void AppController::Exit()
{
    ++exitCount;
    // A phone's back key leaves the app. On the desktop and in the web page leaving would only
    // minimise the window or do nothing, and a child would be stuck; the game menu opens instead.
    if (engine::PlatformInfo::BuiltKind() == engine::PlatformKind::Phone)
        engine::AppWindow::Minimize();
    else
        GameMenu::Open();
}

int AppController::ExitCount()
{
    return exitCount.load();
}
