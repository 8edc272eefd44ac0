#pragma once
#include "engine/audio/audio_clip.hpp"

#include <string>

namespace engine {
class GameObject;
class World;
} // namespace engine

class IBattle;
class SoundDatabaseSO;
class VisualDatabaseSO;

/// What the table's pieces share in one world: the battle, its sound effects (the battle's own copy),
/// the visual database (the one the game configuration names, loaded once per world) and named parts of
/// the layout.
namespace BattleAssets {

/// The battle of this world, or nullptr.
IBattle* Battle(engine::World& world);
/// The battle's sound database; nullptr without a battle or when it has none.
SoundDatabaseSO* Sounds(engine::World& world);
/// nullptr when the game content did not load (logged once per world).
const VisualDatabaseSO* Visuals(engine::World& world);

/// Plays one of the database's clips on the battle's audio source, exclusively or as a one-shot;
/// nothing without a battle, a source or the database.
void PlayExclusive(engine::World& world, engine::AudioClip SoundDatabaseSO::*clip);
void PlayOneShot(engine::World& world, engine::AudioClip SoundDatabaseSO::*clip);

/// The descendant of `root` that a layout field names ("" names none), or nullptr.
engine::GameObject* Named(engine::GameObject& root, const std::string& name);

} // namespace BattleAssets
