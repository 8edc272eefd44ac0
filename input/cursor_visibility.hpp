#pragma once

/// Whether the system pointer cursor is shown; draggables hide it while held.
class CursorVisibility
{
  public:
    static void SetVisible(bool visible);
    static bool Visible();
};
