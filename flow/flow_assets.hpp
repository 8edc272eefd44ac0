#pragma once

#include <memory>

namespace engine {
class AudioSource;
class World;
} // namespace engine

class GameContent;
class MusicTracklistSO;
class SoundDatabaseSO;
class VisualDatabaseSO;

/// The shared databases the scene controllers play and show from, loaded once per world from the
/// game's content (the configuration names them). Each is nullptr when its content does not load
/// (the loader has logged why); callers then skip the sound or picture.
class FlowAssets
{
  public:
    static const GameContent* Content();
    static SoundDatabaseSO* Sounds(engine::World& world);
    static const VisualDatabaseSO* Visuals(engine::World& world);
    static std::shared_ptr<const MusicTracklistSO> Tracklist(engine::World& world);

    /// The UI click, exclusive on the source (nothing without a source or a sound database).
    static void PlayUIClick(engine::World& world, engine::AudioSource* source);
};
