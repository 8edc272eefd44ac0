#pragma once
#include "engine/platform/platform_backend.hpp"

#include <memory>
#include <string>

namespace engine {

struct EngineConfig;

/// The platform layer in the browser: WebGL on the page's canvas ("#canvas"), the canvas's
/// pointer, touch and key events fed to Input, and content that arrives while the game runs.
/// Add it first so its BeginFrame runs before everything that reads input.
class WebBackend final : public PlatformBackend
{
  public:
    explicit WebBackend(const EngineConfig& config);
    ~WebBackend() override;
    WebBackend(const WebBackend&) = delete;
    WebBackend& operator=(const WebBackend&) = delete;

    /// False when the canvas gives no WebGL (logged).
    bool Ok() const override;
    bool IsHeadless() const override { return false; }
    RenderDevice& device() override;
    bool SaveFrame(const std::string& path) override;

    void SetCursorVisible(bool visible) override;
    bool CursorVisible() const override;

    /// Hands the queued page events to Input and follows the canvas's size.
    void BeginFrame(Engine& engine) override;
    /// From here to the end of the frame, pictures still on the server are needed for drawing.
    void AfterUpdate(Engine& engine) override;
    /// Tells the page once that the first frame is drawn (it then fetches the rest of the content).
    void EndFrame(Engine& engine) override;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
