/*
 * Answers what a card definition cannot store directly: its strength against a given opponent and
 * its back picture, which is searched for in the visual database and then remembered. The text
 * forms of cards and their enumerations are here too.
 */
#include "game/card_so.hpp"

#include "engine/log/log.hpp"
#include "game/game_config_so.hpp"
#include "game/visual_database_paths.hpp"

// The argument is the opponent's type, not this card's own: with melee 2 and rangedOrCavalry 5, a
// RangedOrCavalry opponent yields 5.
std::int32_t CardSO::GetStrengthAgainstAnotherUnitAttackType(AttackType anotherCardAttackType) const
{
    switch (anotherCardAttackType)
    {
    case AttackType::RangedOrCavalry:
        return rangedOrCavalry;
    case AttackType::Melee:
        return melee;
    }
    engine::Log::Error("This should be unreachable");
    return -1;
}

const std::string& CardSO::VisualBack() const
{
    // An empty cache means "not found yet", so a failed search is repeated on the next call. The
    // first matching entry wins.
    if (!visualBack.empty() || gameConfig == nullptr || gameConfig->visualDatabase == nullptr) return visualBack;
    for (const auto& back : gameConfig->visualDatabase->cardBacks)
    {
        if (back.faction == faction && back.attackType == attackType)
        {
            visualBack = back.visual;
            break;
        }
    }
    return visualBack;
}

std::string ToText(const CardSO& card)
{
    return card.name;
}

std::string ToText(CardSO::AttackType attackType)
{
    switch (attackType)
    {
    case CardSO::AttackType::Melee:
        return "Melee";
    case CardSO::AttackType::RangedOrCavalry:
        return "RangedOrCavalry";
    }
    return std::to_string(static_cast<std::int32_t>(attackType));
}

std::string ToText(CardSO::Distribution distribution)
{
    switch (distribution)
    {
    case CardSO::Distribution::Common:
        return "Common";
    case CardSO::Distribution::Uncommon:
        return "Uncommon";
    case CardSO::Distribution::Rare:
        return "Rare";
    }
    return std::to_string(static_cast<std::int32_t>(distribution));
}
