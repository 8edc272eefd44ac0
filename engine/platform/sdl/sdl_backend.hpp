#pragma once
#include "engine/core/standard_subsystem.hpp"
#include "engine/platform/render_device.hpp"

#include <memory>
#include <string>

namespace engine {

struct EngineConfig;

/// The desktop and headless platform layer over SDL2: the window (or, headless, an offscreen
/// frame drawn by the software renderer), the render device, and the event pump that feeds Input.
/// Add it first so its BeginFrame runs before everything that reads input.
class SdlBackend : public StandardSubsystem<SdlBackend>
{
  public:
    /// Headless: no window is shown (SDL_VIDEODRIVER and SDL_AUDIODRIVER default to "dummy") and
    /// frames of width x height are drawn offscreen. Windowed: a resizable, vsynced window.
    explicit SdlBackend(const EngineConfig& config);
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    /// False when the window could not be opened (logged); drawing then goes to an offscreen frame
    /// so the engine can still shut down cleanly.
    bool Ok() const;
    bool IsHeadless() const;
    RenderDevice& device();

    /// Saves what has been drawn in this frame as PNG. Call after drawing and before EndFrame
    /// presents the frame (the input script's screenshots run in the Draw phase, after drawing).
    bool SaveFrame(const std::string& path);

    /// Shows or hides the pointer cursor over the window (engine code uses Cursor).
    void SetCursorVisible(bool visible);
    bool CursorVisible() const;
    /// Minimises the window (engine code uses AppWindow); false headless or without a window.
    bool MinimizeWindow();

    /// Pumps SDL events: pointer, touches, keys and text go to Input; a closed window, SIGINT or
    /// SIGTERM request a quit; a resize updates the viewport.
    void BeginFrame(Engine& engine) override;
    /// Shows the frame.
    void EndFrame(Engine& engine) override;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
