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
/// the visual database (loaded once per world from the content folder) and named parts of the layout.
namespace BattleAssets {

inline constexpr const char* visualDatabaseFile = "visual_database.json";

/// The battle of this world, or nullptr.
IBattle* Battle(engine::World& world);
/// The battle's sound database; nullptr without a battle or when it has none.
SoundDatabaseSO* Sounds(engine::World& world);
/// nullptr when the file does not load (logged once per world).
const VisualDatabaseSO* Visuals(engine::World& world);

/// Plays one of the database's clips on the battle's audio source, exclusively or as a one-shot;
/// nothing without a battle, a source or the database.
void PlayExclusive(engine::World& world, engine::AudioClip SoundDatabaseSO::*clip);
void PlayOneShot(engine::World& world, engine::AudioClip SoundDatabaseSO::*clip);

/// The descendant of `root` that a layout field names ("" names none), or nullptr.
engine::GameObject* Named(engine::GameObject& root, const std::string& name);

} // namespace BattleAssets
