#pragma once

#include "game/card_so.hpp"
#include "game/game_config_so.hpp"
#include "game/level_so.hpp"
#include "game/sound_database_paths.hpp"
#include "game/spell_so.hpp"
#include "game/visual_database_paths.hpp"

#include <array>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>

class GameContent;

/// The outcome of loading: the content, or the one message that names the file and field at fault
/// ("<file>: <field>: <what is wrong>").
struct GameContentLoad
{
    std::unique_ptr<const GameContent> content;
    std::string error;

    explicit operator bool() const { return content != nullptr; }
};

/// Every definition of the game, read from the built content folder and linked: the configuration,
/// its cards and levels, the spells (one per SpellType, from spells/), the visual and sound
/// databases. Read-only once loaded; addresses stay valid for its lifetime.
class GameContent
{
  public:
    GameContent(const GameContent&) = delete;
    GameContent& operator=(const GameContent&) = delete;

    /// Reads `game_config.json` and everything it names, plus `spells/*.json`, from contentDir.
    /// Bad content gives no content and one error, also logged; nothing is half loaded.
    static GameContentLoad Load(const std::filesystem::path& contentDir);

    /// The content of the running engine's content folder, loaded on first call and kept for the
    /// run; nullptr (with the error logged once) when it does not load.
    static const GameContent* Shared();

    const GameConfigSO& gameConfig() const { return config; }
    const VisualDatabasePaths& visualDatabase() const { return visuals; }
    const SoundDatabasePaths& soundDatabase() const { return sounds; }
    /// The spell definition of a type; never null for a loaded content.
    const SpellSO& Spell(SpellSO::SpellType type) const { return *spellsByType[static_cast<std::size_t>(type)]; }
    const std::filesystem::path& contentDir() const { return dir; }

  private:
    friend class GameContentLoader;
    GameContent() = default;

    std::filesystem::path dir;
    GameConfigSO config;
    VisualDatabasePaths visuals;
    SoundDatabasePaths sounds;
    std::deque<CardSO> cards;
    std::deque<LevelSO> levels;
    std::deque<SpellSO> spells;
    std::array<const SpellSO*, 4> spellsByType{};
};
