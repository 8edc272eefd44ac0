/*
 * Connects application-wide requests to the running engine: scene loads go to its scene manager,
 * and Init caps the frame rate and routes the toolkit's exit to Exit, which minimises the window.
 * Without a current engine, scene requests are dropped silently.
 */
#include "flow/app_controller.hpp"

#include "engine/core/engine.hpp"
#include "engine/platform/app_window.hpp"
#include "engine/platform/platform_info.hpp"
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
    engine::AppWindow::Minimize();
}

int AppController::ExitCount()
{
    return exitCount.load();
}
