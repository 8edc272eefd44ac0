#include "battle_view/battle_cues.hpp"

#include "battle_view/battle_assets.hpp"
#include "battle_view/battlefield_slot.hpp"
#include "battle_view/card.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/log/format.hpp"
#include "engine/render/camera.hpp"
#include "engine/store/settings_store.hpp"
#include "engine/ui/rect_transform.hpp"
#include "game/battle.hpp"
#include "game/battle_walkthrough.hpp"
#include "input/draggable.hpp"

#include <algorithm>
#include <cmath>

namespace {

void SetShown(const SceneRef<engine::GameObject>& object, bool shown)
{
    if (engine::GameObject* o = object.Get(); o && o->ActiveSelf() != shown) o->SetActive(shown);
}

void SetText(const SceneRef<engine::UiText>& text, const std::string& value)
{
    if (engine::UiText* t = text.Get(); t && t->text != value) t->text = value;
}

} // namespace

void BattleCues::Awake()
{
    engine::GameObject& self = gameObject();
    for (SceneRef<engine::GameObject>* object : {&turnCue, &computerCue, &strengthCue, &walkthrough})
        object->Resolve(self);
    for (SceneRef<engine::UiText>* text : {&strengthCueText, &walkthroughText})
        text->Resolve(self);
    for (const SceneRef<engine::GameObject>* object : {&turnCue, &computerCue, &strengthCue, &walkthrough})
        SetShown(*object, false);
}

void BattleCues::Start()
{
    const engine::SettingsStore* store = engine::SettingsStore::Current();
    walkthroughActive_ = store != nullptr && !walkthroughPages.empty() && !store->Has(battleWalkthroughSeenKey);
}

std::string BattleCues::StrengthText(const CardSO& held, const CardSO* opponent) const
{
    if (opponent == nullptr) return {};
    // The back of a face-down card shows its attack type, and that is all the strength depends on.
    const auto type = static_cast<std::size_t>(opponent->attackType);
    const std::string typeName = type < attackTypeNames.size() ? attackTypeNames[type] : ToText(opponent->attackType);
    return engine::Format(strengthFormat, typeName, held.GetStrengthAgainstAnotherUnit(*opponent));
}

const Card* BattleCues::HeldOverSlot() const
{
    for (const Card* card : world().FindObjectsOfType<Card>())
    {
        const Draggable* draggable = card->OwnDraggable();
        const BattlefieldSlot* slot = card->TargetBattlefieldSlot();
        if (draggable && draggable->dragged && slot && slot->faction == GameController::PlayerFaction &&
            card->CardDef() != nullptr)
            return card;
    }
    return nullptr;
}

void BattleCues::FitPlateToText(engine::GameObject* plate, engine::UiText* text)
{
    if (!plate || !text || !plate->ActiveSelf()) return;
    engine::RectTransform& plateRect = engine::RectTransform::Of(*plate);
    const engine::RectTransform& textRect = engine::RectTransform::Of(text->gameObject());
    // The text's rectangle is the plate's less its margins (a negative size delta).
    const float width = text->PreferredSize().x - textRect.sizeDelta().x + 2.0f;
    if (width > 0.0f && std::abs(plateRect.sizeDelta().x - width) > 0.5f)
        plateRect.SetSizeDelta({width, plateRect.sizeDelta().y});
}

void BattleCues::PlaceAt(engine::GameObject* cue, engine::Vec3 worldPoint)
{
    const engine::Camera* camera = engine::Camera::Main(world());
    engine::GameObject* parent = cue ? cue->Parent() : nullptr;
    if (!camera || !parent || !cue->ActiveSelf()) return;
    engine::Vec2 local;
    if (engine::RectTransform::Of(*parent).ScreenPointToLocal(camera->WorldToScreen(worldPoint), local))
        engine::RectTransform::Of(*cue).SetAnchoredPosition(local);
}

void BattleCues::LateUpdate()
{
    auto* battle = dynamic_cast<Battle*>(BattleAssets::Battle(world()));
    const IBattlefield* field = world().FindObjectOfType<IBattlefield>();
    if (battle == nullptr || field == nullptr || battle->Stepper().Ended())
    {
        for (const SceneRef<engine::GameObject>* object : {&turnCue, &computerCue, &strengthCue, &walkthrough})
            SetShown(*object, false);
        return;
    }
    const BattleStepper& stepper = battle->Stepper();
    const float now = static_cast<float>(world().time().time);
    const CardSO* computerCard = stepper.SlotCard(GameController::AIFaction());
    if (computerCard != nullptr && computerCard != lastComputerCard_) computerCardPlacedAt_ = now;
    lastComputerCard_ = computerCard;

    const BattleState state = stepper.State();
    const bool computerPlaying =
        battle->OpeningPending() || state == BattleState::AITurn || now - computerCardPlacedAt_ < computerCueHold;
    const bool playerToPlay =
        state == BattleState::PlayerTurn && stepper.SlotCard(GameController::PlayerFaction) == nullptr;
    const Card* held = playerToPlay ? HeldOverSlot() : nullptr;
    const std::string strength = held ? StrengthText(*held->CardDef(), computerCard) : std::string();

    SetShown(computerCue, computerPlaying);
    SetShown(turnCue, playerToPlay && !computerPlaying && held == nullptr);
    SetText(strengthCueText, strength);
    SetShown(strengthCue, !strength.empty());
    FitPlateToText(strengthCue.Get(), strengthCueText.Get());
    const engine::Vec3 below{0.0f, cueOffsetY, 0.0f};
    if (const IBattlefieldSlot* slot = field->BattlefieldSlotPlayer())
        PlaceAt(turnCue.Get(), slot->transform().Position() + below);
    if (const IBattlefieldSlot* slot = field->BattlefieldSlotAI())
        PlaceAt(computerCue.Get(), slot->transform().Position() + below);
    if (held) PlaceAt(strengthCue.Get(), held->transform().Position() + engine::Vec3{0.0f, strengthOffsetY, 0.0f});
    UpdateWalkthrough(*battle);
}

void BattleCues::UpdateWalkthrough(const Battle& battle)
{
    if (!walkthroughActive_)
    {
        SetShown(walkthrough, false);
        return;
    }
    const BattleStepper& stepper = battle.Stepper();
    int page = 0;
    if (stepper.AwaitingAcknowledgement())
    {
        page = 2;
        sawResult_ = true;
    }
    else if (stepper.AwaitingFight() || stepper.State() == BattleState::Duel)
        page = 1;
    else if (sawResult_)
    {
        // The first duel is over: the walkthrough has said all it has to say, once per data folder.
        walkthroughActive_ = false;
        walkthroughPage_ = -1;
        SetShown(walkthrough, false);
        if (engine::SettingsStore* store = engine::SettingsStore::Current())
        {
            store->Set(battleWalkthroughSeenKey, "1");
            store->FlushInBackground();
        }
        return;
    }
    page = std::min(page, static_cast<int>(walkthroughPages.size()) - 1);
    walkthroughPage_ = page;
    SetText(walkthroughText, walkthroughPages[static_cast<std::size_t>(page)]);
    SetShown(walkthrough, true);
}
