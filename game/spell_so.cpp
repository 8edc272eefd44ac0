/*
 * Gives spells a text form: a type's name, or its number when outside the enum, and the name field
 * for a whole definition.
 */
#include "game/spell_so.hpp"

std::string ToText(SpellSO::SpellType spellType)
{
    switch (spellType)
    {
    case SpellSO::SpellType::Defense:
        return "Defense";
    case SpellSO::SpellType::Scout:
        return "Scout";
    case SpellSO::SpellType::Tactics:
        return "Tactics";
    case SpellSO::SpellType::WarCry:
        return "WarCry";
    }
    return std::to_string(static_cast<std::int32_t>(spellType));
}

std::string ToText(const SpellSO& spell)
{
    return spell.name;
}
