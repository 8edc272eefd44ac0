#pragma once

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/handle.hpp"
#include "engine/sequence/sequence.hpp"
#include "engine/ui/canvas_group.hpp"

class GameProgressSyncSO;

/// The saving indicator: fades its group in, holds, and fades out so that the fade-out ends
/// saveVisualisationDuration seconds after it was made, then removes its overlay. While the save is
/// still being written it holds on, so the indicator never leaves before the progress is kept. When
/// the store could not keep it, the seal gives way to the failure notice for failureNoticeDuration.
class SavingProgressIndicator : public engine::Component
{
  public:
    static constexpr float fadeLen = 0.25f;
    /// Long enough to read one short line.
    static constexpr float failureNoticeDuration = 2.5f;

    GameProgressSyncSO* gameProgressSync = nullptr;
    /// The overlay this indicator belongs to, destroyed when it has faded out (it holds the
    /// indicator, so it outlives every use here).
    engine::GameObject* overlay = nullptr;
    /// The group on this object unless set otherwise.
    engine::Handle<engine::CanvasGroup> fadeGroup;
    /// The seal shown while saving ("Visual") and the line shown when the save failed
    /// ("SaveFailedNotice"), found under this object unless set.
    engine::Handle<engine::GameObject> seal;
    engine::Handle<engine::GameObject> saveFailedNotice;

  protected:
    void Awake() override;
    void Start() override;

  private:
    engine::Sequence FadeInAndOut();
};
