#pragma once

#include "engine/core/component.hpp"

#include <string>

namespace Zelvor {

/// In the startup scene: tells the hosting page that the game is ready and serves its mute command
/// before the host singleton exists.
class QuiboStartup : public engine::Component
{
  public:
    /// Build index of the active scene when this component was created.
    int scene = -1;
    bool verbose = false;

    void VantorAppReady();
    void SoundMute(const std::string& value);
    void Trace(const std::string& message) const;

  protected:
    void Awake() override;
};

} // namespace Zelvor
