/*
 * Passes cursor visibility to the platform and remembers the last value set, starting as visible.
 */
#include "input/cursor_visibility.hpp"

#include "engine/platform/cursor.hpp"

namespace {
bool cursorVisible = true;
}

void CursorVisibility::SetVisible(bool visible)
{
    cursorVisible = visible;
    engine::Cursor::SetVisible(visible);
}

bool CursorVisibility::Visible()
{
    return cursorVisible;
}
