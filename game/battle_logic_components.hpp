#pragma once

namespace engine {
class World;
}

/// Registers Battle, Battlefield and BattleHand, with their designer-set fields, in the world's
/// component registry.
///   Battle: simulatedGameType ("Skirmish" | "Campaign"), simulatedLevel, simulatedFaction
///   ("Hussites" | "Crusaders"), simulatedAcquiredSpells (spell names or values separated by commas
///   or spaces, for example "Defense, WarCry").
///   Battlefield: no fields; its pieces are found among its descendants.
///   BattleHand: gameOperator ("Player" | "AI").
void RegisterBattleLogicComponents(engine::World& world);
