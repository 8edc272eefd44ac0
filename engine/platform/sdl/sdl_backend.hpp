#pragma once
#include "engine/platform/platform_backend.hpp"

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

struct EngineConfig;

/// The desktop and headless platform layer over SDL2: the window (or, headless, an offscreen
/// frame drawn by the software renderer), the render device, and the event pump that feeds Input.
/// Add it first so its BeginFrame runs before everything that reads input.
class SdlBackend final : public PlatformBackend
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
    bool Ok() const override;
    bool IsHeadless() const override;
    /// In a window, a recording device in front of the window's: a frame that draws what the last
    /// one drew is not drawn or presented again.
    RenderDevice& device() override;
    /// SDL's id of the window; 0 headless.
    std::uint32_t WindowId() const;

    /// Saves what has been drawn in this frame as PNG. Call after drawing and before EndFrame
    /// presents the frame (the input script's screenshots run in the Draw phase, after drawing).
    bool SaveFrame(const std::string& path) override;

    /// Shows or hides the pointer cursor over the window (engine code uses Cursor).
    void SetCursorVisible(bool visible) override;
    bool CursorVisible() const override;
    bool MinimizeWindow() override;
    bool SetFullscreen(bool fullscreen) override;
    int DisplayRefreshRate() const override;

    /// Pumps SDL events: pointer, touches, keys and text go to Input; a closed window, SIGINT or
    /// SIGTERM request a quit; a resize updates the viewport.
    void BeginFrame(Engine& engine) override;
    /// Shows the frame, unless it is the frame the window shows already.
    void EndFrame(Engine& engine) override;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
