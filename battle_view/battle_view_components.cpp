#include "battle_view/battle_view_components.hpp"

#include "battle_view/battle_cues.hpp"
#include "battle_view/battle_dev_shortcut.hpp"
#include "battle_view/battle_hand_slot.hpp"
#include "battle_view/battle_score.hpp"
#include "battle_view/battle_spell_cast.hpp"
#include "battle_view/battle_spell_cast_button.hpp"
#include "battle_view/battle_status_debug.hpp"
#include "battle_view/battlefield_button.hpp"
#include "battle_view/battlefield_result.hpp"
#include "battle_view/battlefield_slot.hpp"
#include "battle_view/battlefield_strength.hpp"
#include "battle_view/bound_screen_fader.hpp"
#include "battle_view/card.hpp"
#include "battle_view/card_morale.hpp"
#include "battle_view/design_frame_fit.hpp"
#include "battle_view/pulse_animation.hpp"
#include "engine/core/component_registry.hpp"
#include "engine/core/world.hpp"
#include "engine/scene/field_reader.hpp"
#include "game/game_content.hpp"
#include "input/android_back_event.hpp"
#include "input/input_components.hpp"
#include "toolkit/game_dev_build_only.hpp"
#include "toolkit/toolkit_components.hpp"

#include <filesystem>

namespace {

using engine::FieldReader;
using Faction = GameController::GameFaction;

// GameFaction also has Both, used for a drawn duel. It has no entry here, because a slot, a
// strength column or a morale picture belongs to one side.
void ReadSide(FieldReader& f, Faction& faction)
{
    f.ReadEnum("faction", faction, {{"Hussites", Faction::Hussites}, {"Crusaders", Faction::Crusaders}});
}

/// A spell by its definition file ("spells/scout.json"), from the loaded game content.
void ReadSpell(FieldReader& f, BattleSpellCastButton& c)
{
    std::string path;
    f.Read("spellDef", path);
    // An empty path is allowed: the button stays without a spell and turns itself off in
    // SetInitialButtonState.
    if (path.empty()) return;
    const GameContent* content = GameContent::Shared();
    // The loop below dereferences content, so this line relies on Fail not returning.
    if (!content) f.Fail("spellDef", "the game content did not load");
    // Drops folder and extension, so "spells/scout.json" becomes "scout". That has to equal the
    // spell's name exactly, including case.
    const std::string name = std::filesystem::path(path).stem().string();
    // The cast relies on the SpellType values running from 0 to spellCount - 1 without gaps; a new
    // spell type has to keep that.
    for (int type = 0; type < GameController::spellCount; ++type)
    {
        const SpellSO& spell = content->Spell(static_cast<SpellSO::SpellType>(type));
        if (spell.name == name)
        {
            // The button keeps this pointer and not a copy, so the definition has to outlive the
            // button.
            c.SetSpellDef(&spell);
            return;
        }
    }
    f.Fail("spellDef", "no spell \"" + path + "\"");
}

} // namespace

void RegisterBattleViewComponents(engine::World& world)
{
    auto& types = world.componentTypes();
    // The battle has no back-key operation of its own: a press opens the game menu.
    types.Register<AndroidBackEvent>(
        "AndroidBackEvent", [](AndroidBackEvent& c, FieldReader& f) { f.Read("justExitTheApp", c.justExitTheApp); });
    types.Register<Card>("Card", [](Card& c, FieldReader& f) {
        f.Read("front", c.front.name);
        f.Read("back", c.back.name);
        f.Read("battlefieldSlotTag", c.battlefieldSlotTag);
        f.Read("rotateOnGrabCorner", c.rotateOnGrabCorner);
        f.Read("unitNameText", c.unitNameText.name);
        f.Read("meleeValueText", c.meleeValueText.name);
        f.Read("rangedOrCavalryValueText", c.rangedOrCavalryValueText.name);
    });
    types.Register<BattleHandSlot>("BattleHandSlot");
    types.Register<BattlefieldSlot>("BattlefieldSlot", [](BattlefieldSlot& c, FieldReader& f) {
        ReadSide(f, c.faction);
        f.Read("col", c.col.name);
        f.Read("visual", c.visual.name);
        f.Read("visualColorReady", c.visualColorReady);
        f.Read("visualColorDimmed", c.visualColorDimmed);
        f.Read("animator", c.animator.name);
        f.Read("activeSpellIndicator", c.activeSpellIndicator.name);
    });
    types.Register<BattlefieldStrength>("BattlefieldStrength", [](BattlefieldStrength& c, FieldReader& f) {
        ReadSide(f, c.faction);
        f.Read("centeringWrapper", c.centeringWrapper.name);
        f.Read("firstUnit", c.firstUnit.name);
        f.Read("firstUnitVisual", c.firstUnitVisual.name);
        f.Read("secondUnitDummy", c.secondUnitDummy.name);
    });
    types.Register<CardMorale>("CardMorale", [](CardMorale& c, FieldReader& f) {
        ReadSide(f, c.faction);
        f.Read("moraleVisual", c.moraleVisual.name);
        f.ReadList("moraleSprites", c.moraleSprites);
        if (c.moraleSprites.size() != static_cast<std::size_t>(ICardMorale::moraleLevels))
            f.Fail("moraleSprites", "expected one picture per morale level (3)");
    });
    types.Register<BattleScore>("BattleScore", [](BattleScore& c, FieldReader& f) {
        f.Read("text", c.text.name);
        f.Read("format", c.format);
    });
    types.Register<BattlefieldResult>("BattlefieldResult", [](BattlefieldResult& c, FieldReader& f) {
        f.Read("visualHussites", c.visualHussites.name);
        f.Read("visualCrusaders", c.visualCrusaders.name);
        f.Read("visualPlayer", c.visualPlayer.name);
        f.Read("visualPlayerAnim", c.visualPlayerAnim.name);
    });
    types.Register<BattleSpellCast>("BattleSpellCast", [](BattleSpellCast& c, FieldReader& f) {
        f.Read("wrapper", c.wrapper.name);
        f.Read("anchorHussites", c.anchorHussites.name);
        f.Read("anchorCrusaders", c.anchorCrusaders.name);
    });
    types.Register<BattleSpellCastButton>("BattleSpellCastButton", [](BattleSpellCastButton& c, FieldReader& f) {
        ReadSpell(f, c);
        f.Read("parentUIGroup", c.parentUIGroup.name);
        f.Read("button", c.button.name);
        f.Read("visual", c.visual.name);
        f.Read("hintPanel", c.hintPanel.name);
        f.Read("hintText", c.hintText.name);
        f.Read("unavailableHint", c.unavailableHint);
    });
    types.Register<BattleCues>("BattleCues", [](BattleCues& c, FieldReader& f) {
        f.Read("turnCue", c.turnCue.name);
        f.Read("computerCue", c.computerCue.name);
        f.Read("strengthCue", c.strengthCue.name);
        f.Read("strengthCueText", c.strengthCueText.name);
        f.Read("walkthrough", c.walkthrough.name);
        f.Read("walkthroughText", c.walkthroughText.name);
        f.Read("cueOffsetY", c.cueOffsetY);
        f.Read("strengthOffsetY", c.strengthOffsetY);
        f.Read("computerCueHold", c.computerCueHold);
        f.Read("strengthFormat", c.strengthFormat);
        f.ReadList("attackTypeNames", c.attackTypeNames);
        f.ReadList("walkthroughPages", c.walkthroughPages);
        if (c.attackTypeNames.size() != 2) f.Fail("attackTypeNames", "expected one name per attack type (2)");
    });
    types.Register<BattleStatusDebug>(
        "BattleStatusDebug", [](BattleStatusDebug& c, FieldReader& f) { f.Read("debugText", c.debugText.name); });

    RegisterDragComponents(types);
    types.Register<PulseAnimator>("PulseAnimator", [](PulseAnimator& c, FieldReader& f) {
        f.Read("peakScale", c.peakScale);
        f.Read("period", c.period);
        f.Read("path", c.path);
        if (!(c.period > 0.0f)) f.Fail("period", "must be above 0");
    });
    types.Register<BattlefieldButton>("BattlefieldButton", [](BattlefieldButton& c, FieldReader& f) {
        f.ReadEnum("action", c.action,
                   {{"FightButtonDown", BattlefieldButton::Action::FightButtonDown},
                    {"ResultAcknowledged", BattlefieldButton::Action::ResultAcknowledged}});
    });
    types.Register<DesignFrameFit>("DesignFrameFit",
                                   [](DesignFrameFit& c, FieldReader& f) { f.Read("frameSize", c.frameSize); });
    types.Register<GameDevBuildOnly>("GameDevBuildOnly");
    types.Register<BattleDevShortcut>("BattleDevShortcut", [](BattleDevShortcut& c, FieldReader& f) {
        f.ReadEnum(
            "action", c.action,
            {{"InstaWin", BattleDevShortcut::Action::InstaWin}, {"InstaLoose", BattleDevShortcut::Action::InstaLoose}});
    });
    // The fader covers the UI image on its own object.
    types.Register<BoundScreenFader>("ScreenFader",
                                     [](BoundScreenFader& c, FieldReader& f) { ReadScreenFaderFields(c, f); });
    RegisterMotionComponents(types);
}
