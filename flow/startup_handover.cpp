/*
 * Start passes control straight to AppController and keeps no state.
 */
#include "flow/startup_handover.hpp"

#include "flow/app_controller.hpp"

void StartupHandover::Start()
{
    AppController::Scenes::LoadNextScene();
}
