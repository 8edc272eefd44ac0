#include "engine/platform/cursor.hpp"

#include "engine/platform/sdl/sdl_backend.hpp"

namespace engine {

void Cursor::SetVisible(bool visible)
{
    if (SdlBackend* backend = SdlBackend::Current()) backend->SetCursorVisible(visible);
}

bool Cursor::Visible()
{
    const SdlBackend* backend = SdlBackend::Current();
    return !backend || backend->CursorVisible();
}

} // namespace engine
