#include "engine/platform/app_window.hpp"

#include "engine/platform/platform_backend.hpp"

#include <atomic>

namespace engine {

namespace {
std::atomic<int> minimizeRequests{0};
std::atomic<bool> fullscreenWish{false};
} // namespace

void AppWindow::Minimize()
{
    ++minimizeRequests;
    if (PlatformBackend* backend = PlatformBackend::Current()) backend->MinimizeWindow();
}

void AppWindow::SetFullscreen(bool fullscreen)
{
    fullscreenWish = fullscreen;
    if (PlatformBackend* backend = PlatformBackend::Current()) backend->SetFullscreen(fullscreen);
}

bool AppWindow::Fullscreen()
{
    return fullscreenWish.load();
}

int AppWindow::MinimizeRequests()
{
    return minimizeRequests.load();
}

} // namespace engine
