/*
 * Holds the duel's rules apart from its presentation. Prepare works out strengths and morale,
 * DuelFight wears the strengths down one cycle at a time, and Resolve chains the two to a finished
 * outcome without waiting for anything.
 */
#include "game/duel_rules.hpp"

#include "engine/core/random.hpp"

using GameFaction = GameController::GameFaction;

DuelFight::DuelFight(std::array<GameFaction, 2> factions_, std::array<std::int32_t, 2> strengths_,
                     std::optional<std::size_t> shieldedSide)
    : factions(factions_), strengths(strengths_), shielded(shieldedSide)
{
    // Only sides 0 and 1 exist; any other index is treated as no shield.
    if (shielded && *shielded > 1) shielded.reset();
}

DuelFight::Cycle DuelFight::Step()
{
    Cycle cycle;
    // Stepping a finished fight changes nothing and returns an empty cycle.
    if (Over()) return cycle;
    ++cycles;
    for (std::size_t i = 0; i < 2; ++i)
    {
        if (shielded == i) continue;
        --strengths[i];
        cycle.decreased[i] = true;
        if (strengths[i] < 1)
        {
            cycle.fell[i] = true;
            // Both sides are worked through before the cycle ends, so a shared fall is a draw:
            // from 1 and 1, side 0 sets its faction, then side 1 turns it into Both.
            defeated = defeated == GameFaction::Unset ? factions[i] : GameFaction::Both;
        }
    }
    return cycle;
}

std::int32_t DuelRules::RollMoraleIndex()
{
    return engine::Random::Range(0, moraleLevels);
}

// A great pass returns without rolling, so it takes no number from the random generator.
std::int32_t DuelRules::MoraleIndexForPass(std::int32_t pass, std::optional<SpellType> activatedSpell)
{
    if (MoraleIsGreatForPass(pass, activatedSpell)) return greatMorale;
    return RollMoraleIndex();
}

std::optional<std::size_t> DuelRules::ShieldedSide(const std::array<GameFaction, 2>& factions,
                                                   GameFaction playerFaction, std::optional<SpellType> activatedSpell)
{
    // Other spells, or none, leave both sides exposed.
    if (activatedSpell != SpellType::Defense) return std::nullopt;
    for (std::size_t i = 0; i < 2; ++i)
        if (factions[i] == playerFaction) return i;
    return std::nullopt;
}

DuelRules::Preparation DuelRules::Prepare(const Setup& setup)
{
    Preparation p;
    for (std::size_t i = 0; i < 2; ++i)
    {
        const CardSO* own = setup.cards[i];
        const CardSO* other = setup.cards[1 - i];
        p.baseStrength[i] = own != nullptr && other != nullptr ? own->GetStrengthAgainstAnotherUnit(*other) : 0;
    }
    // Morale is added to this copy, so baseStrength keeps the value before morale.
    p.strength = p.baseStrength;
    const std::size_t first = FirstMoraleIndex(setup.factions, setup.playerFaction);
    for (std::int32_t pass = 0; pass < 2; ++pass)
    {
        // With first at 1, pass 0 handles side 1 and pass 1 handles side 0, as (1 + 1) % 2 is 0.
        const std::size_t k = (first + static_cast<std::size_t>(pass)) % 2;
        p.moraleOrder[static_cast<std::size_t>(pass)] = k;
        p.moraleIndex[k] = MoraleIndexForPass(pass, setup.activatedSpell);
        p.strength[k] += MoraleValue(p.moraleIndex[k]);
    }
    return p;
}

DuelRules::Outcome DuelRules::Resolve(const Setup& setup)
{
    Outcome outcome;
    outcome.preparation = Prepare(setup);
    DuelFight fight = StartFight(setup, outcome.preparation);
    // At most one side is shielded, so the other loses a point every cycle and the loop must end.
    while (!fight.Over())
        fight.Step();
    outcome.defeated = fight.Defeated();
    outcome.scoring = GameController::OpposingFaction(outcome.defeated);
    outcome.cycles = fight.Cycles();
    outcome.finalStrength = {fight.Strength(0), fight.Strength(1)};
    return outcome;
}
