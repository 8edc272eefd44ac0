#pragma once

#include "game/game_controller.hpp"

#include <cstdint>
#include <string>

/// One spell definition. Pictures are paths in the content folder.
class SpellSO
{
  public:
    /// The value is also the spell's index, the value kept in acquiredSpells and the stored value.
    enum class SpellType : std::int32_t
    {
        Defense = 0,
        Scout = 1,
        Tactics = 2,
        WarCry = 3,
    };

    std::string name;
    SpellType spellType = SpellType::Defense;
    std::string visualHussites;
    std::string visualCrusaders;
    std::string title;
    std::string description;

    std::int32_t SpellIndex() const { return static_cast<std::int32_t>(spellType); }
    /// The hint text: title, a colon, a line break, the description.
    std::string FullDescription() const { return title + ":\n" + description; }
    /// The Hussite picture for Hussites, the Crusader picture for every other value.
    const std::string& GetVisualByFaction(GameController::GameFaction faction) const
    {
        return faction == GameController::GameFaction::Hussites ? visualHussites : visualCrusaders;
    }
};

std::string ToText(SpellSO::SpellType spellType);
std::string ToText(const SpellSO& spell);
