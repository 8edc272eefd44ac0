#pragma once

#include "game/card_so.hpp"
#include "game/game_controller.hpp"
#include "game/spell_so.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

/// The count-down of one duel: every fight cycle each side's strength falls by one (a shielded
/// side's does not), until one or both are below 1. Index i is battlefield slot i, strength
/// indicator i and morale card i, which belong to the same faction.
class DuelFight
{
  public:
    using GameFaction = GameController::GameFaction;

    struct Cycle
    {
        std::array<bool, 2> decreased{};
        /// Fell below 1 in this cycle.
        std::array<bool, 2> fell{};
    };

    /// At most one side is shielded (the player's under Defense), so the fight always ends.
    DuelFight(std::array<GameFaction, 2> factions, std::array<std::int32_t, 2> strengths,
              std::optional<std::size_t> shieldedSide);

    /// One fight cycle; nothing once the fight is over.
    Cycle Step();
    bool Over() const { return defeated != GameFaction::Unset; }
    /// Unset while fighting; the defeated faction, or Both when both fell in the same cycle.
    GameFaction Defeated() const { return defeated; }
    std::int32_t Strength(std::size_t side) const { return strengths[side]; }
    std::int32_t Cycles() const { return cycles; }

  private:
    std::array<GameFaction, 2> factions;
    std::array<std::int32_t, 2> strengths;
    std::optional<std::size_t> shielded;
    GameFaction defeated = GameFaction::Unset;
    std::int32_t cycles = 0;
};

/// The duel rule: strengths against each other, morale rolls, spells, the fight and the score.
class DuelRules
{
  public:
    using GameFaction = GameController::GameFaction;
    using SpellType = SpellSO::SpellType;

    static constexpr std::int32_t moraleLevels = 3;
    static constexpr std::int32_t greatMorale = 2;
    static constexpr std::int32_t maxStrength = 6;

    /// A level from 0 to moraleLevels - 1, uniformly, from the engine's shared random generator.
    static std::int32_t RollMoraleIndex();
    /// -1, 0 or +1 for the levels 0, 1, 2.
    static std::int32_t MoraleValue(std::int32_t moraleIndex) { return moraleIndex - 1; }
    /// Morale is rolled for the player's side first: the index of the morale card of the player's faction (1 when
    /// the first one is not).
    static std::size_t FirstMoraleIndex(const std::array<GameFaction, 2>& moraleFactions, GameFaction playerFaction)
    {
        return moraleFactions[0] == playerFaction ? 0 : 1;
    }
    /// Whether the morale pass (0 first) is set to great instead of rolled: the first one under WarCry.
    static bool MoraleIsGreatForPass(std::int32_t pass, std::optional<SpellType> activatedSpell)
    {
        return pass == 0 && activatedSpell == SpellType::WarCry;
    }
    /// The level for the morale pass (0 first): great on the first pass under WarCry, rolled otherwise.
    static std::int32_t MoraleIndexForPass(std::int32_t pass, std::optional<SpellType> activatedSpell);
    /// The side whose strength does not fall: the player's under Defense.
    static std::optional<std::size_t> ShieldedSide(const std::array<GameFaction, 2>& factions,
                                                   GameFaction playerFaction, std::optional<SpellType> activatedSpell);

    struct Setup
    {
        std::array<GameFaction, 2> factions{GameFaction::Hussites, GameFaction::Crusaders};
        std::array<const CardSO*, 2> cards{};
        GameFaction playerFaction = GameFaction::Unset;
        std::optional<SpellType> activatedSpell;
    };

    /// Everything decided before the fight button, with the random draws in the duel sequence's
    /// order (the player's morale first).
    struct Preparation
    {
        /// Each card's strength against the other card.
        std::array<std::int32_t, 2> baseStrength{};
        std::array<std::int32_t, 2> moraleIndex{};
        /// The order in which the morale cards are set.
        std::array<std::size_t, 2> moraleOrder{};
        /// Base strength changed by morale: what the fight starts from.
        std::array<std::int32_t, 2> strength{};
    };
    static Preparation Prepare(const Setup& setup);

    struct Outcome
    {
        Preparation preparation;
        /// Unset never; the defeated faction, or Both for a draw.
        GameFaction defeated = GameFaction::Unset;
        /// OpposingFaction(defeated): Unset for a draw, so nobody scores.
        GameFaction scoring = GameFaction::Unset;
        std::int32_t cycles = 0;
        std::array<std::int32_t, 2> finalStrength{};
    };
    /// A whole duel: Prepare, then the fight to its end.
    static Outcome Resolve(const Setup& setup);
    /// The fight of a prepared duel.
    static DuelFight StartFight(const Setup& setup, const Preparation& preparation)
    {
        return DuelFight(setup.factions, preparation.strength,
                         ShieldedSide(setup.factions, setup.playerFaction, setup.activatedSpell));
    }
};
