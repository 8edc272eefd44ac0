#pragma once
#include "engine/core/standard_subsystem.hpp"
#include "engine/platform/render_device.hpp"

#include <string>

namespace engine {

/// The platform layer a game runs on: the window (or, headless, an offscreen frame), its render
/// device and the event pump that feeds Input. Made by AddPlatformBackend
/// (platform/backend_factory.hpp); add it first so its BeginFrame runs before anything reads input.
class PlatformBackend : public StandardSubsystem<PlatformBackend>
{
  public:
    /// False when the window could not be opened (logged); drawing then goes to an offscreen frame
    /// so the engine can still shut down cleanly.
    virtual bool Ok() const = 0;
    virtual bool IsHeadless() const = 0;
    virtual RenderDevice& device() = 0;
    /// Saves what has been drawn in this frame as PNG. Call after drawing and before EndFrame
    /// presents the frame.
    virtual bool SaveFrame(const std::string& path) = 0;

    /// Shows or hides the pointer cursor over the window (engine code uses Cursor).
    virtual void SetCursorVisible(bool visible) = 0;
    virtual bool CursorVisible() const = 0;
    /// Minimises the window (engine code uses AppWindow); false when there is no window to minimise.
    virtual bool MinimizeWindow() { return false; }
    /// False where the window cannot change (headless, the web page).
    virtual bool SetFullscreen(bool /*fullscreen*/) { return false; }
    /// Refreshes per second of the display the window is on; 0 when unknown or headless.
    virtual int DisplayRefreshRate() const { return 0; }
};

} // namespace engine
