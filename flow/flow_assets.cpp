/*
 * Loads the sound, picture and music databases on first request and keeps them in the world's
 * LoadedAssets record, so callers in that world share one copy. A flag beside each database is set
 * before its load is tried, so a load that failed is not repeated and later calls get null again.
 * The sound and picture paths come from game_config.json; the tracklist has a fixed file name.
 */
#include "flow/flow_assets.hpp"

#include "engine/core/world.hpp"
#include "engine/json/json_file.hpp"
#include "game/game_content.hpp"
#include "toolkit/music_tracklist_so.hpp"
#include "toolkit/sound_database_so.hpp"
#include "toolkit/visual_database_so.hpp"

#include <optional>

namespace {

struct LoadedAssets
{
    bool soundsTried = false;
    std::optional<SoundDatabaseSO> sounds;
    bool visualsTried = false;
    std::optional<VisualDatabaseSO> visuals;
    std::shared_ptr<const MusicTracklistSO> tracklist;
    bool tracklistTried = false;
};

constexpr const char* kTracklist = "music_tracklist.json";

// The configuration names its databases; the loaded definitions keep only their contents.
std::string ConfiguredPath(const char* key)
{
    std::string error;
    const std::optional<engine::Json> config = engine::LoadJsonFile("game_config.json", error);
    // An unreadable file, an absent key and a value that is not a string all end in the same empty
    // path.
    if (!config || !config->contains(key) || !(*config)[key].is_string()) return {};
    return (*config)[key].get<std::string>();
}

} // namespace

const GameContent* FlowAssets::Content()
{
    return GameContent::Shared();
}

SoundDatabaseSO* FlowAssets::Sounds(engine::World& world)
{
    auto& assets = world.Local<LoadedAssets>();
    if (!assets.soundsTried)
    {
        assets.soundsTried = true;
        if (Content()) assets.sounds = SoundDatabaseSO::Load(ConfiguredPath("soundDatabase"));
    }
    // The pointer leads into the world's own record, so it must not be used after that record is
    // gone.
    return assets.sounds ? &*assets.sounds : nullptr;
}

const VisualDatabaseSO* FlowAssets::Visuals(engine::World& world)
{
    auto& assets = world.Local<LoadedAssets>();
    if (!assets.visualsTried)
    {
        assets.visualsTried = true;
        if (Content()) assets.visuals = VisualDatabaseSO::Load(ConfiguredPath("visualDatabase"));
    }
    return assets.visuals ? &*assets.visuals : nullptr;
}

std::shared_ptr<const MusicTracklistSO> FlowAssets::Tracklist(engine::World& world)
{
    auto& assets = world.Local<LoadedAssets>();
    if (!assets.tracklistTried)
    {
        assets.tracklistTried = true;
        // Unlike the other two, this load does not depend on the game content.
        if (auto loaded = MusicTracklistSO::Load(kTracklist))
            assets.tracklist = std::make_shared<const MusicTracklistSO>(std::move(*loaded));
    }
    return assets.tracklist;
}

void FlowAssets::PlayUIClick(engine::World& world, engine::AudioSource* source)
{
    if (!source) return;
    if (SoundDatabaseSO* sounds = Sounds(world)) sounds->PlayUIClick(*source);
}
