#pragma once

namespace engine {

/// The window's pointer cursor. Dragging a card hides it while the card follows the pointer.
/// Without a platform backend (logic tests) the cursor counts as shown and hiding does nothing.
class Cursor
{
  public:
    static void SetVisible(bool visible);
    static bool Visible();
};

} // namespace engine
