/*
 * Passes cursor visibility to the current platform backend and keeps no state itself, so hiding
 * without a backend is not remembered.
 */
#include "engine/platform/cursor.hpp"

#include "engine/platform/platform_backend.hpp"

namespace engine {

void Cursor::SetVisible(bool visible)
{
    if (PlatformBackend* backend = PlatformBackend::Current()) backend->SetCursorVisible(visible);
}

bool Cursor::Visible()
{
    const PlatformBackend* backend = PlatformBackend::Current();
    return !backend || backend->CursorVisible();
}

} // namespace engine
