/*
 * Counts each minimise request atomically, then passes it to the platform backend if there is one,
 * ignoring the backend's answer.
 */
#include "engine/platform/app_window.hpp"

#include "engine/platform/platform_backend.hpp"

#include <atomic>

namespace engine {

namespace {
std::atomic<int> minimizeRequests{0};
} // namespace

void AppWindow::Minimize()
{
    ++minimizeRequests;
    if (PlatformBackend* backend = PlatformBackend::Current()) backend->MinimizeWindow();
}

int AppWindow::MinimizeRequests()
{
    return minimizeRequests.load();
}

} // namespace engine
