/*
 * Chooses one move from a view of the turn: a spell or a card, not both, and neither when the hand
 * is empty. Decide handles three situations in order, opening, AI card face down and AI card face
 * up, and each ends in its own return. It keeps no state between calls, so after a spell the
 * caller asks again with an updated view. Only the opening card is random.
 */
#include "game/autoplay_policy.hpp"

#include "engine/core/random.hpp"

#include <algorithm>

using SpellType = SpellSO::SpellType;

namespace {

bool Has(const std::vector<SpellType>& spells, SpellType spell)
{
    return std::find(spells.begin(), spells.end(), spell) != spells.end();
}

// The order of `wanted` is the priority; the order of `castable` does not matter. With WarCry and
// Tactics castable and Tactics, Defense, WarCry wanted, the result is Tactics.
std::optional<SpellType> FirstOf(const std::vector<SpellType>& castable, std::initializer_list<SpellType> wanted)
{
    for (SpellType spell : wanted)
        if (Has(castable, spell)) return spell;
    return std::nullopt;
}

/// The first entry with the lowest strength against the attack type.
const CardSO* Weakest(const Hand& hand, CardSO::AttackType against)
{
    // Null only for an empty hand, which Decide has turned away before calling. The strict
    // comparison keeps the earlier card on a tie: strengths 3, 2, 2 give the second card.
    const CardSO* weakest = nullptr;
    for (const CardSO* card : hand.cards)
        if (weakest == nullptr || card->GetStrengthAgainstAnotherUnitAttackType(against) <
                                      weakest->GetStrengthAgainstAnotherUnitAttackType(against))
            weakest = card;
    return weakest;
}

/// The first entry with the highest strength against the attack type.
const CardSO* Strongest(const Hand& hand, CardSO::AttackType against)
{
    const CardSO* strongest = nullptr;
    for (const CardSO* card : hand.cards)
        if (strongest == nullptr || card->GetStrengthAgainstAnotherUnitAttackType(against) >
                                        strongest->GetStrengthAgainstAnotherUnitAttackType(against))
            strongest = card;
    return strongest;
}

} // namespace

// Both strengths are raised to at least 1 before subtracting, so values below 1 give no further
// advantage: 5 against 0 is 5 - 1 = 4, and 0 against -2 is 1 - 1 = 0, which does not beat.
std::int32_t AutoplayPolicy::Margin(const CardSO& card, const CardSO& other)
{
    return std::max(card.GetStrengthAgainstAnotherUnit(other), 1) -
           std::max(other.GetStrengthAgainstAnotherUnit(card), 1);
}

AutoplayMove AutoplayPolicy::Decide(const AutoplayView& view)
{
    AutoplayMove move;
    // Also protects the code below, where the random index and the strongest or weakest card need
    // at least one entry.
    if (view.hand == nullptr || view.hand->cards.empty()) return move;
    const Hand& hand = *view.hand;

    if (view.opening)
    {
        move.spell = FirstOf(view.castableSpells, {SpellType::Tactics, SpellType::Defense, SpellType::WarCry});
        // Relies on the upper bound being exclusive: a hand of 3 needs an index from 0 to 2.
        if (!move.spell)
            move.card =
                hand.cards[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(hand.cards.size())))];
        return move;
    }

    if (view.aiCardFaceUp == nullptr)
    {
        move.spell = FirstOf(view.castableSpells, {SpellType::Scout, SpellType::Defense});
        // Face down, the back still shows the attack type, which decides which strength counts.
        if (!move.spell) move.card = Strongest(hand, view.aiCardBack);
        return move;
    }

    const CardSO& aiCard = *view.aiCardFaceUp;
    const CardSO* best = nullptr;
    // Starting at 0 with a strict comparison admits only cards that really win. Margins -1, 0, 2,
    // 2 pick the third card: 0 is a tie, and the second 2 does not replace the first. If none is
    // above 0, `best` stays null.
    std::int32_t bestMargin = 0;
    for (const CardSO* card : hand.cards)
    {
        const std::int32_t margin = Margin(*card, aiCard);
        if (margin > bestMargin)
        {
            bestMargin = margin;
            best = card;
        }
    }
    if (best != nullptr)
    {
        move.card = best;
        return move;
    }
    // Reached only when no card wins. The card given up is the weakest against the AI card's
    // attack type, not the one with the smallest losing margin.
    move.spell = FirstOf(view.castableSpells, {SpellType::Defense});
    if (!move.spell) move.card = Weakest(hand, aiCard.attackType);
    return move;
}
