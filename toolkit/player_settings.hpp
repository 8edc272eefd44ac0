#pragma once

#include "engine/core/event.hpp"

#include <string>

/// What the player chose in the game menu's settings. Volumes are percents in steps of
/// `PlayerSettings::volumeStep`.
struct PlayerSettingsValues
{
    int musicVolume = 80;
    bool musicMuted = false;
    int soundVolume = 100;
    bool soundMuted = false;
    bool fastDuels = false;
    bool reducedMotion = false;
    bool largerText = false;
    bool fullscreen = false;

    bool operator==(const PlayerSettingsValues&) const = default;
};

/// The player's settings of this run: read from the engine's settings store under keys of the
/// game's own, applied at once when changed (volumes, fullscreen) and written back. Parts that
/// draw or time things by a setting read Current() when they start, or follow `changed`.
class PlayerSettings
{
  public:
    static constexpr int volumeStep = 10;
    static constexpr const char* musicVolumeKey = "chalice.music_volume";
    static constexpr const char* musicMutedKey = "chalice.music_muted";
    static constexpr const char* soundVolumeKey = "chalice.sound_volume";
    static constexpr const char* soundMutedKey = "chalice.sound_muted";
    static constexpr const char* fastDuelsKey = "chalice.fast_duels";
    static constexpr const char* reducedMotionKey = "chalice.reduced_motion";
    static constexpr const char* largerTextKey = "chalice.larger_text";
    static constexpr const char* fullscreenKey = "chalice.fullscreen";

    /// Body text is this much larger with `largerText`.
    static constexpr float largerTextScale = 1.25f;

    static const PlayerSettingsValues& Current();
    /// Reads the store of the running engine; a value that is unknown or out of range takes its
    /// default, and one warning names every such key. Applies what it read.
    static void Load();
    /// Takes, applies and stores new values; listeners of `changed` hear of them.
    static void Set(const PlayerSettingsValues& values);
    /// "Výchozí nastavení": every setting back to its default.
    static void ResetToDefaults();
    /// Forgets the run's values (each test run is a new process); no store is touched.
    static void ResetForTests();

    /// Applies the volumes to the engine's audio groups.
    static void ApplyVolumes();
    /// Text scale for body text under the current setting (1 or largerTextScale).
    static float TextScale();
    /// Duel waits are divided by this (2 with fast duels).
    static float DuelSpeed();

    static engine::Event<>& changed();
};
