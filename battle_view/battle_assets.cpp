/*
 * Finds what the table's pieces share by searching the given world, so callers keep no references
 * of their own. Sounds and the audio source are reached through the battle on each call, while the
 * visual database is loaded on first use and kept in the world's local storage.
 */
#include "battle_view/battle_assets.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "game/battle_table.hpp"
#include "toolkit/sound_database_so.hpp"
#include "toolkit/visual_database_so.hpp"

#include <optional>

namespace BattleAssets {

namespace {

// `visualsTried` tells a failed load from one not yet tried, so a bad file is not read again on
// each call.
struct Loaded
{
    bool visualsTried = false;
    std::optional<VisualDatabaseSO> visuals;
};

} // namespace

IBattle* Battle(engine::World& world)
{
    return world.FindObjectOfType<IBattle>(true);
}

SoundDatabaseSO* Sounds(engine::World& world)
{
    IBattle* battle = Battle(world);
    return battle ? battle->SoundDatabase() : nullptr;
}

const VisualDatabaseSO* Visuals(engine::World& world)
{
    auto& loaded = world.Local<Loaded>();
    if (!loaded.visualsTried)
    {
        loaded.visualsTried = true;
        loaded.visuals = VisualDatabaseSO::Load(visualDatabaseFile);
    }
    // Points into this world's Loaded, so it must not be kept longer than the world.
    return loaded.visuals ? &*loaded.visuals : nullptr;
}

namespace {

engine::AudioSource* BattleSource(engine::World& world)
{
    IBattle* battle = Battle(world);
    return battle ? battle->AudioSource() : nullptr;
}

} // namespace

// The clip is a pointer to member, so callers can name one, such as &SoundDatabaseSO::cardPlayed,
// without holding a database.
void PlayExclusive(engine::World& world, engine::AudioClip SoundDatabaseSO::*clip)
{
    engine::AudioSource* source = BattleSource(world);
    SoundDatabaseSO* sounds = source ? Sounds(world) : nullptr;
    if (sounds) sounds->PlayExclusive(*source, sounds->*clip);
}

void PlayOneShot(engine::World& world, engine::AudioClip SoundDatabaseSO::*clip)
{
    engine::AudioSource* source = BattleSource(world);
    SoundDatabaseSO* sounds = source ? Sounds(world) : nullptr;
    if (sounds) sounds->Play(*source, sounds->*clip);
}

engine::GameObject* Named(engine::GameObject& root, const std::string& name)
{
    if (name.empty()) return nullptr;
    return root.FindDescendant(name);
}

} // namespace BattleAssets
