#pragma once

namespace engine {
class World;
}

/// Registers the battle table's components under their names for scene and template data: Card,
/// BattleHandSlot, BattlefieldSlot, BattlefieldStrength, CardMorale, BattleScore,
/// BattlefieldResult, BattleSpellCast, BattleSpellCastButton, BattleStatusDebug, with the pieces
/// the layout needs around them (Draggable, DragController, PulseAnimator, BattlefieldButton,
/// DesignFrameFit, GameDevBuildOnly, BattleDevShortcut, ScreenFader).
void RegisterBattleViewComponents(engine::World& world);
