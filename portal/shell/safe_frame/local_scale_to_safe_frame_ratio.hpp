#pragma once

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

namespace Zelvor::SafeFrame {

enum class InitialRescale
{
    WhenEnabled = 0,
    WhenCreated = 1,
    WhenStarted = 2,
};

/// Keeps its object's local scale at the scale it had at first times the safe frame's ratio,
/// renewed every `everyNthFrame` frames.
class LocalScaleToSafeFrameRatio : public engine::Component
{
  public:
    InitialRescale initialRescale = InitialRescale::WhenStarted;
    int everyNthFrame = 15;
    int frameCounter = 0;
    engine::Vec3 initialLocalScale{1.0f, 1.0f, 1.0f};

    void RescaleToSafeFrameScaleRatio();

  protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;

  private:
    bool captured_ = false;
};

} // namespace Zelvor::SafeFrame
