#include "battle_view/card_morale.hpp"

#include "battle_view/battle_assets.hpp"
#include "engine/core/world.hpp"
#include "engine/log/log.hpp"
#include "engine/tween/tween.hpp"
#include "game/battle_messages.hpp"
#include "toolkit/sound_database_so.hpp"

namespace {

constexpr float kShowSeconds = 0.25f;
constexpr float kShowStartScale = 0.95f;
constexpr float kShowTiltDegrees = 2.0f;
constexpr float kHideScale = 1.05f;

} // namespace

void CardMorale::Awake()
{
    moraleVisual.Resolve(gameObject());
}

void CardMorale::RandomizeAndShow(int rolledLevel)
{
    moraleIndex_ = rolledLevel;
    Show();
}

void CardMorale::HardSetAsGreatAndShow()
{
    moraleIndex_ = greatMorale;
    Show();
}

int CardMorale::Morale() const
{
    // The fallback 0 equals neutral morale; a caller that must tell the two apart should ask
    // MoraleIndex.
    if (!moraleIndex_)
    {
        engine::Log::Error(gameObject().name() + std::string(BattleMessages::moraleNotGenerated));
        return 0;
    }
    return *moraleIndex_ - 1;
}

void CardMorale::Show()
{
    if (!moraleIndex_) return;
    const int level = *moraleIndex_;
    auto* picture = moraleVisual.Get();
    // A sprite list shorter than the levels leaves the previous picture in place.
    if (picture && level >= 0 && level < static_cast<int>(moraleSprites.size()))
        picture->sprite = moraleSprites[static_cast<std::size_t>(level)];
    if (faction == GameController::PlayerFaction)
    {
        // The order must match the levels, because the level is used directly as the index.
        static constexpr engine::AudioClip SoundDatabaseSO::*byLevel[] = {&SoundDatabaseSO::moraleDecreaseCardRevealed,
                                                                          &SoundDatabaseSO::moraleNeutralCardRevealed,
                                                                          &SoundDatabaseSO::moraleBoostCardRevealed};
        if (level >= 0 && level < moraleLevels) BattleAssets::PlayExclusive(world(), byLevel[level]);
    }
    if (picture)
    {
        // Stops a hide that is still fading, which would otherwise keep lowering the alpha against
        // the new fade.
        engine::Tween::Kill(*picture);
        picture->visible = true;
        picture->color = engine::Color(1.0f, 1.0f, 1.0f, 0.0f);
        engine::Tween::Fade(*picture, 1.0f, kShowSeconds);
    }
    engine::Tween::Kill(transform());
    transform().localScale = engine::Vec3(kShowStartScale);
    engine::Tween::Scale(transform(), 1.0f, kShowSeconds);
    // A card right of the centre starts at -2 degrees; one at or left of x = 0 starts at +2.
    const float tilt = transform().Position().x > 0.0f ? -kShowTiltDegrees : kShowTiltDegrees;
    transform().localEulerAngles = {0.0f, 0.0f, tilt};
    engine::Tween::Rotate(transform(), engine::Vec3(0.0f), kShowSeconds).SetEase(engine::Ease::OutCubic);
}

void CardMorale::ResetAndHide(bool withHideAnimation)
{
    // The level is gone at once, even while the picture still takes 0.25 s to fade.
    moraleIndex_.reset();
    auto* picture = moraleVisual.Get();
    if (!withHideAnimation)
    {
        if (picture) picture->visible = false;
        return;
    }
    engine::Tween::Scale(transform(), kHideScale, kShowSeconds);
    if (picture)
        engine::Tween::Fade(*picture, 0.0f, kShowSeconds).OnComplete(*this, [this] {
            if (auto* shown = moraleVisual.Get()) shown->visible = false;
        });
}
