#pragma once

#include "game/game_controller.hpp"

#include <cstdint>
#include <string>

class GameConfigSO;

/// One unit card definition. Shared and read-only: cards dealt from the same definition refer to
/// the same object, so definitions compare by identity. Pictures are paths in the content folder.
class CardSO
{
  public:
    enum class AttackType : std::int32_t
    {
        Melee = 0,
        RangedOrCavalry = 1,
    };

    enum class Distribution : std::int32_t
    {
        Common = 0,
        Uncommon = 1,
        Rare = 2,
    };

    /// The asset name (its file name without the extension); the text form in log lines.
    std::string name;
    /// The configuration whose card database lists this card; set by the loader.
    const GameConfigSO* gameConfig = nullptr;
    std::string visualFront;
    GameController::GameFaction faction = GameController::GameFaction::Unset;
    std::string unitName;
    AttackType attackType = AttackType::Melee;
    /// Strength against a RangedOrCavalry card.
    std::int32_t rangedOrCavalry = 0;
    /// Strength against a Melee card.
    std::int32_t melee = 0;
    Distribution distribution = Distribution::Common;

    /// The strength this card fights with against a card of that attack type; -1, with an error
    /// logged, for a value outside the enumeration.
    std::int32_t GetStrengthAgainstAnotherUnitAttackType(AttackType anotherCardAttackType) const;
    std::int32_t GetStrengthAgainstAnotherUnit(const CardSO& anotherCard) const
    {
        return GetStrengthAgainstAnotherUnitAttackType(anotherCard.attackType);
    }

    /// The back picture for this card's faction and attack type from the visual database; empty
    /// when the database has no such entry. A found picture is cached.
    const std::string& VisualBack() const;
    /// Forgets the cached back picture; call after changing the authored fields.
    void Revalidate() const { visualBack.clear(); }

  private:
    mutable std::string visualBack;
};

std::string ToText(const CardSO& card);
std::string ToText(CardSO::AttackType attackType);
std::string ToText(CardSO::Distribution distribution);
