#include "battle_view/battle_assets.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/log/log.hpp"
#include "game/battle_table.hpp"
#include "game/game_content.hpp"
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

engine::Sprite Picture(const std::string& path)
{
    return path.empty() ? engine::Sprite{} : engine::Sprite::Load(path);
}

// The database the configuration names, as its loader read it (every picture checked to exist).
VisualDatabaseSO FromConfiguration(const VisualDatabasePaths& paths)
{
    VisualDatabaseSO db;
    for (const CardBackPath& back : paths.cardBacks)
        db.cardBacks.push_back({back.inspectorLabel, static_cast<std::int32_t>(back.faction),
                                static_cast<std::int32_t>(back.attackType), Picture(back.visual)});
    db.strengthIndicatorUnitHussites = Picture(paths.strengthIndicatorUnitHussites);
    db.strengthIndicatorUnitCrusaders = Picture(paths.strengthIndicatorUnitCrusaders);
    db.factionDefeated = Picture(paths.factionDefeated);
    db.factionWon = Picture(paths.factionWon);
    db.factionDrawGame = Picture(paths.factionDrawGame);
    db.resultButtonDefeated = Picture(paths.resultButtonDefeated);
    db.resultButtonWon = Picture(paths.resultButtonWon);
    db.resultButtonDrawGame = Picture(paths.resultButtonDrawGame);
    db.bgPlayerLostHussites = Picture(paths.bgPlayerLostHussites);
    db.bgPlayerWonHussites = Picture(paths.bgPlayerWonHussites);
    db.bgPlayerWonCampaignHussites = Picture(paths.bgPlayerWonCampaignHussites);
    db.bgDrawGameHussites = Picture(paths.bgDrawGameHussites);
    db.bgPlayerLostCrusaders = Picture(paths.bgPlayerLostCrusaders);
    db.bgPlayerWonCrusaders = Picture(paths.bgPlayerWonCrusaders);
    db.bgPlayerWonCampaignCrusaders = Picture(paths.bgPlayerWonCampaignCrusaders);
    db.bgDrawGameCrusaders = Picture(paths.bgDrawGameCrusaders);
    db.factionHussitesVisual = Picture(paths.factionHussitesVisual);
    db.factionCrusadersVisual = Picture(paths.factionCrusadersVisual);
    return db;
}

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
        const GameContent* content = GameContent::Shared();
        const VisualDatabasePaths* paths = content ? content->gameConfig().visualDatabase : nullptr;
        if (paths)
            loaded.visuals = FromConfiguration(*paths);
        else
            engine::Log::Error("The battle has no visual database: the game content did not load");
    }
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
