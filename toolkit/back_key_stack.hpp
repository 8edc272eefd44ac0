#pragma once

#include <functional>

/// Panels that open above a scene (the game menu, the login overlay) take the back key before the
/// scene does: a press closes the newest one still open, and only with none open does the scene's
/// own back-key handler run.
class BackKeyStack
{
  public:
    /// Puts `owner`'s handler on top; an owner already on the stack moves to the top.
    static void Push(const void* owner, std::function<void()> onBack);
    static void Remove(const void* owner);
    static bool Empty();
    /// Forgets every entry (a new run of the game starts with none).
    static void Clear();
    /// Runs the top handler and reports whether there was one.
    static bool HandleTop();
};
