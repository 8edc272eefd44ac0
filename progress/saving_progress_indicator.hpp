#pragma once

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "engine/sequence/sequence.hpp"
#include "engine/ui/canvas_group.hpp"

class GameProgressSyncSO;

/// The saving indicator: fades its group in, holds, and fades out so that the fade-out ends
/// saveVisualisationDuration seconds after it was made, then removes its overlay. While the save is
/// still being written it holds on, so the indicator never leaves before the progress is kept.
class SavingProgressIndicator : public engine::Component
{
  public:
    static constexpr float fadeLen = 0.25f;

    GameProgressSyncSO* gameProgressSync = nullptr;
    /// The overlay this indicator belongs to, destroyed when it has faded out (it holds the
    /// indicator, so it outlives every use here).
    engine::GameObject* overlay = nullptr;
    /// The group on this object unless set otherwise.
    engine::Handle<engine::CanvasGroup> fadeGroup;

  protected:
    void Awake() override;
    void Start() override;

  private:
    engine::Sequence FadeInAndOut();
};
