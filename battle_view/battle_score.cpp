#include "battle_view/battle_score.hpp"

#include "engine/log/format.hpp"
#include "engine/tween/tween.hpp"
#include "engine/tween/tween_sequence.hpp"

void BattleScore::Awake()
{
    text.Resolve(gameObject());
}

void BattleScore::UpdateValues(int hVal, int cVal)
{
    cVal_ = cVal;
    hVal_ = hVal;
    if (auto* display = text.Get()) display->text = engine::Format(format, hVal, cVal);
}

void BattleScore::Increment(const ScoreValues& score)
{
    UpdateValues(score.HVal, score.CVal);
    auto* display = text.Get();
    if (!display) return;
    engine::Tween::Kill(display->transform());
    display->transform().localScale = engine::Vec3(1.0f);
    engine::TweenSequence::Create()
        .Append(engine::Tween::Scale(display->transform(), 1.15f, 0.125f).SetEase(engine::Ease::OutCubic))
        .Append(engine::Tween::Scale(display->transform(), 1.0f, 0.25f).SetEase(engine::Ease::InOutCubic));
}
