#include "input/cursor_visibility.hpp"

namespace {
bool cursorVisible = true;
}

void CursorVisibility::SetVisible(bool visible)
{
    cursorVisible = visible;
}

bool CursorVisibility::Visible()
{
    return cursorVisible;
}
