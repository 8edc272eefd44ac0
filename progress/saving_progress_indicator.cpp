#include "progress/saving_progress_indicator.hpp"

#include "engine/core/game_object.hpp"
#include "engine/tween/ease.hpp"
#include "engine/tween/tween.hpp"
#include "progress/game_progress_sync_so.hpp"

#include <algorithm>

void SavingProgressIndicator::Awake()
{
    if (!fadeGroup) fadeGroup = gameObject().GetComponent<engine::CanvasGroup>();
    if (!seal) seal = gameObject().FindDescendant("Visual");
    if (!saveFailedNotice) saveFailedNotice = gameObject().FindDescendant("SaveFailedNotice");
    if (saveFailedNotice) saveFailedNotice->SetActive(false);
}

void SavingProgressIndicator::Start()
{
    if (!fadeGroup) return;
    fadeGroup->alpha = 0.0f;
    engine::Tween::Fade(*fadeGroup, 1.0f, fadeLen).SetEase(engine::Ease::OutCubic);
    StartSequence(FadeInAndOut());
}

engine::Sequence SavingProgressIndicator::FadeInAndOut()
{
    const float duration = gameProgressSync ? gameProgressSync->saveVisualisationDuration
                                            : GameProgressSyncSO::defaultSaveVisualisationDuration;
    // Never start fading out before the fade-in has ended.
    co_await engine::WaitForSeconds{std::max(duration - fadeLen, fadeLen)};
    if (gameProgressSync && gameProgressSync->SaveInFlight())
        co_await engine::WaitWhile{[this] { return gameProgressSync->SaveInFlight(); }};
    if (gameProgressSync && gameProgressSync->LastSaveFailed() && saveFailedNotice)
    {
        if (seal) seal->SetActive(false);
        saveFailedNotice->SetActive(true);
        co_await engine::WaitForSeconds{failureNoticeDuration};
    }
    if (fadeGroup) engine::Tween::Fade(*fadeGroup, 0.0f, fadeLen).SetEase(engine::Ease::InOutCubic);
    co_await engine::WaitForSeconds{fadeLen};
    if (overlay) world().Destroy(*overlay);
}
