/*
 * Publishes a JSON view through PageBridge that tells where the pointer can usefully click at the
 * moment. Describe runs when the view is asked for, and gathers the scene name, screen size, fade
 * state and reachable buttons before adding the battle's targets. UI buttons are listed by their
 * screen centre after a raycast test, while cards, the slot and the fight and result buttons are
 * projected through the main camera. The view holds a reference to the engine, so it has to be
 * removed before the engine is destroyed.
 */
#include "app/pointer_targets_view.hpp"

#include "app/autoplay/pointer_click.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/scene_manager.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/platform/page_bridge.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/screen.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/ui_button.hpp"
#include "engine/ui/ui_image.hpp"
#include "flow/flow_button.hpp"
#include "game/battle.hpp"
#include "game/battle_hand.hpp"
#include "game/battlefield.hpp"
#include "game/card_so.hpp"
#include "toolkit/screen_fader.hpp"

#include <nlohmann/json.hpp>

namespace app {

namespace {

// Adding and removing the view must use the same name.
constexpr const char* viewName = "pointer-targets";

nlohmann::json Point(engine::Vec2 at)
{
    return {{"x", at.x}, {"y", at.y}};
}

/// The object's origin on the screen, or null without a main camera.
nlohmann::json WorldPoint(const engine::GameObject& object)
{
    const engine::Camera* camera = engine::Camera::Main(object.world());
    if (camera == nullptr) return nullptr;
    return Point(camera->WorldToScreen(object.transform().Position()));
}

/// True when a click at the button's centre reaches it: pressable, and the topmost UI object there is
/// the button or one of its children (not a panel over it, nor a hidden group that lets clicks through).
bool ReachableButton(engine::World& world, engine::GameObject& button)
{
    if (!ButtonPressable(&button)) return false;
    const engine::EventSystem* events = engine::EventSystem::Current();
    if (events == nullptr) return false;
    // The raycast may hit a child such as the button's caption, so the search climbs through the
    // parents. A hit on an unrelated panel reaches the root without a match, and no hit at all
    // skips the loop; both give false.
    for (const engine::GameObject* hit = events->RaycastUi(world, ScreenRectCentre(button)); hit != nullptr;
         hit = hit->Parent())
        if (hit == &button) return true;
    return false;
}

nlohmann::json BattleTargets(engine::World& world)
{
    Battle* battle = Battle::instance.Get();
    // The battle is reached through a static instance, so it is checked to belong to this world.
    // Null here means there is no battle to play, as opposed to an object with empty lists.
    if (battle == nullptr || &battle->world() != &world || !battle->battlefield) return nullptr;
    Battlefield& field = *battle->battlefield;
    nlohmann::json out = {{"state", ToText(battle->state)},
                          {"player", ToText(GameController::PlayerFaction)},
                          {"hand", nlohmann::json::array()},
                          {"slot", nullptr},
                          {"fight", nullptr},
                          {"result", nullptr},
                          {"spells", nlohmann::json::array()}};
    if (battle->battleHandPlayer)
        for (const auto& slot : battle->battleHandPlayer->Slots())
        {
            ICard* card = slot ? slot->SpawnedCard() : nullptr;
            // Cards already played or hidden are left out, as are slots without a card.
            if (card == nullptr || card->played || !card->gameObject().ActiveInHierarchy()) continue;
            nlohmann::json entry = WorldPoint(card->gameObject());
            // Checked before the fields are added, since indexing a null JSON value by key would
            // turn it into an object without coordinates.
            if (entry.is_null()) continue;
            entry["name"] = card->gameObject().name();
            entry["card"] = card->CardDef() != nullptr ? card->CardDef()->name : "";
            out["hand"].push_back(std::move(entry));
        }
    if (IBattlefieldSlot* slot = field.BattlefieldSlotPlayer())
    {
        out["slot"] = WorldPoint(slot->gameObject());
        // The same null check keeps the slot null without a camera, instead of an object holding
        // only "empty".
        if (!out["slot"].is_null()) out["slot"]["empty"] = slot->DroppedCard() == nullptr;
    }
    // Both buttons are offered only while the battlefield waits for them; otherwise their entries
    // stay null.
    if (field.WaitingForFightButton() && field.buttonFight) out["fight"] = WorldPoint(*field.buttonFight);
    if (field.WaitingForAcknowledgement() && field.battlefieldResult)
        if (engine::GameObject* button = field.battlefieldResult->VisualPlayerButton())
            out["result"] = WorldPoint(*button);
    if (battle->spellCast)
        for (SpellSO::SpellType spell : {SpellSO::SpellType::Defense, SpellSO::SpellType::Scout,
                                         SpellSO::SpellType::Tactics, SpellSO::SpellType::WarCry})
        {
            engine::GameObject* button = battle->spellCast->SpellButton(spell);
            // Spell buttons are UI objects, so they get the raycast test and a screen centre
            // rather than a camera projection.
            if (button == nullptr || !ReachableButton(world, *button)) continue;
            nlohmann::json entry = Point(ScreenRectCentre(*button));
            entry["spell"] = ToText(spell);
            out["spells"].push_back(std::move(entry));
        }
    return out;
}

std::string Describe(engine::Engine& engine)
{
    engine::World& world = engine.world();
    const ScreenFader* fader = world.FindObjectOfType<ScreenFader>();
    const engine::Vec2 screen = engine::Screen::Size();
    nlohmann::json out = {{"scene", engine.scenes().ActiveSceneName()},
                          {"screen", {screen.x, screen.y}},
                          {"fading", fader != nullptr && fader->TransitionInProgress()},
                          {"buttons", nlohmann::json::array()}};
    for (engine::UiButton* button : world.FindObjectsOfType<engine::UiButton>())
    {
        engine::GameObject& object = button->gameObject();
        if (!ReachableButton(world, object)) continue;
        nlohmann::json entry = Point(ScreenRectCentre(object));
        entry["name"] = object.name();
        const FlowButton* flow = object.GetComponent<FlowButton>();
        // A button without a FlowButton is still listed, with an empty handler.
        entry["handler"] = flow != nullptr ? flow->handler : "";
        out["buttons"].push_back(std::move(entry));
    }
    out["battle"] = BattleTargets(world);
    return out.dump();
}

} // namespace

void AddPointerTargetsView(engine::Engine& engine)
{
    engine::PageBridge::SetView(viewName, [&engine] { return Describe(engine); });
}

void RemovePointerTargetsView()
{
    // Passes an empty function in place of the one that refers to the engine.
    engine::PageBridge::SetView(viewName, {});
}

} // namespace app
