#pragma once

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "engine/sequence/sequence.hpp"
#include "engine/ui/canvas_group.hpp"

class GameProgressSyncSO;

/// The saving indicator: fades its group in, holds, and fades out so that the fade-out ends when
/// the store destroys the overlay, saveVisualisationDuration seconds after it was made.
class SavingProgressIndicator : public engine::Component
{
  public:
    static constexpr float fadeLen = 0.25f;

    GameProgressSyncSO* gameProgressSync = nullptr;
    /// The group on this object unless set otherwise.
    engine::Handle<engine::CanvasGroup> fadeGroup;

  protected:
    void Awake() override;
    void Start() override;

  private:
    engine::Sequence FadeInAndOut();
};
