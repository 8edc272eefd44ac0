#pragma once

#include "engine/core/component.hpp"
#include "engine/platform/page_bridge.hpp"

#include <string>

namespace Zelvor {

/// In the startup scene: tells the hosting page that the game is ready and serves its mute command
/// before the host singleton exists.
class QuiboStartup : public engine::Component, public engine::PageMessageReceiver
{
  public:
    /// Build index of the active scene when this component was created.
    int scene = -1;
    bool verbose = false;

    void VantorAppReady();
    void SoundMute(const std::string& value);
    /// The page's "SoundMute" message.
    bool ReceivePageMessage(std::string_view method, const std::string& value) override;
    void Trace(const std::string& message) const;

  protected:
    void Awake() override;
};

} // namespace Zelvor
