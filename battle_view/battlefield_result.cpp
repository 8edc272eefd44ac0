#include "battle_view/battlefield_result.hpp"

#include "battle_view/battle_assets.hpp"
#include "engine/core/world.hpp"
#include "engine/tween/tween.hpp"
#include "toolkit/player_settings.hpp"
#include "toolkit/visual_database_so.hpp"

namespace {

constexpr float kSeconds = 0.25f;
// Offsets are distances in local space from the resting position.
constexpr float kSideOffset = 1.0f;
constexpr float kButtonOffset = 0.5f;

} // namespace

void BattlefieldResult::Awake()
{
    engine::GameObject& self = gameObject();
    visualHussites.Resolve(self);
    visualCrusaders.Resolve(self);
    visualPlayer.Resolve(self);
    visualPlayerAnim.Resolve(self);
    if (auto* picture = visualHussites.Get()) hussitesHome_ = picture->transform().localPosition;
    if (auto* picture = visualCrusaders.Get()) crusadersHome_ = picture->transform().localPosition;
    if (auto* button = VisualPlayerButton()) buttonHome_ = button->transform().localPosition;
}

void BattlefieldResult::OnEnable()
{
    // An object that is enabled again starts empty, whatever it showed before.
    HideImmediate();
}

engine::GameObject* BattlefieldResult::VisualPlayerButton() const
{
    const auto* picture = visualPlayer.Get();
    return picture ? picture->gameObject().Parent() : nullptr;
}

void BattlefieldResult::SetPulse(bool pulse)
{
    // Before its animator wakes the button rests anyway.
    if (auto* anim = visualPlayerAnim.Get(); anim && anim->controller())
        anim->SetBool(resultAcknowledgedAnimParam, pulse);
}

void BattlefieldResult::HideImmediate()
{
    // Switches the objects off at once and leaves colour and position alone; ShowFightResult sets
    // both anew.
    if (auto* picture = visualHussites.Get()) picture->gameObject().SetActive(false);
    if (auto* picture = visualCrusaders.Get()) picture->gameObject().SetActive(false);
    if (auto* button = VisualPlayerButton()) button->SetActive(false);
    SetPulse(false);
}

void BattlefieldResult::ShowFightResult(GameController::GameFaction defeatedFaction)
{
    using Faction = GameController::GameFaction;
    const VisualDatabaseSO* visuals = BattleAssets::Visuals(world());
    if (!visuals) return;
    engine::Sprite hussites;
    engine::Sprite crusaders;
    engine::Sprite button;
    const Faction player = GameController::PlayerFaction;
    if (defeatedFaction == Faction::Hussites)
    {
        hussites = visuals->factionDefeated;
        crusaders = visuals->factionWon;
        button = player == Faction::Hussites ? visuals->resultButtonDefeated : visuals->resultButtonWon;
    }
    else if (defeatedFaction == Faction::Crusaders)
    {
        hussites = visuals->factionWon;
        crusaders = visuals->factionDefeated;
        button = player == Faction::Crusaders ? visuals->resultButtonDefeated : visuals->resultButtonWon;
    }
    else if (defeatedFaction == Faction::Both)
    {
        hussites = crusaders = visuals->factionDrawGame;
        button = visuals->resultButtonDrawGame;
    }
    auto* hussitesPicture = visualHussites.Get();
    auto* crusadersPicture = visualCrusaders.Get();
    auto* buttonPicture = visualPlayer.Get();
    engine::GameObject* buttonObject = VisualPlayerButton();
    for (auto* picture : {hussitesPicture, crusadersPicture, buttonPicture})
        if (picture)
        {
            engine::Tween::Kill(*picture);
            engine::Tween::Kill(picture->transform());
            picture->color = engine::Color(1.0f);
        }
    if (hussitesPicture) hussitesPicture->sprite = hussites;
    if (crusadersPicture) crusadersPicture->sprite = crusaders;
    if (buttonPicture) buttonPicture->sprite = button;

    // With reduced motion the pictures fade in where they rest instead of sliding there.
    const float slide = PlayerSettings::Current().reducedMotion ? 0.0f : 1.0f;
    const auto slideIn = [slide](engine::SpriteRenderer& picture, engine::Vec3 home, float fromX) {
        picture.gameObject().SetActive(true);
        picture.color = engine::Color(1.0f, 1.0f, 1.0f, 0.0f);
        engine::Tween::Fade(picture, 1.0f, kSeconds).SetEase(engine::Ease::OutCubic);
        picture.transform().localPosition = home + engine::Vec3(fromX * slide, 0.0f, 0.0f);
        engine::Tween::MoveLocal(picture.transform(), home, kSeconds).SetEase(engine::Ease::OutCubic);
    };
    if (hussitesPicture) slideIn(*hussitesPicture, hussitesHome_, kSideOffset);
    if (crusadersPicture) slideIn(*crusadersPicture, crusadersHome_, -kSideOffset);
    if (buttonObject)
    {
        engine::Tween::Kill(buttonObject->transform());
        buttonObject->SetActive(true);
        buttonObject->transform().localPosition = buttonHome_ - engine::Vec3(0.0f, kButtonOffset * slide, 0.0f);
        engine::Tween::MoveLocal(buttonObject->transform(), buttonHome_, kSeconds).SetEase(engine::Ease::OutCubic);
    }
    SetPulse(true);
}

void BattlefieldResult::Hide()
{
    // Takes the faded picture and the object to switch off separately, because for the button the
    // latter is the picture's parent.
    const auto fadeAndHide = [this](engine::SpriteRenderer* picture, engine::GameObject* hideObject) {
        if (!picture || !hideObject) return;
        // The object may be gone before the fade ends, so the callback holds a handle and checks
        // it instead of keeping a reference.
        engine::Handle<engine::GameObject> target(*hideObject);
        engine::Tween::Fade(*picture, 0.0f, kSeconds).OnComplete(*this, [target] {
            if (auto* object = target.Get()) object->SetActive(false);
        });
    };
    auto* hussites = visualHussites.Get();
    auto* crusaders = visualCrusaders.Get();
    auto* button = visualPlayer.Get();
    fadeAndHide(hussites, hussites ? &hussites->gameObject() : nullptr);
    fadeAndHide(crusaders, crusaders ? &crusaders->gameObject() : nullptr);
    fadeAndHide(button, VisualPlayerButton());
    SetPulse(false);
}
