#pragma once

#include "game/card_so.hpp"
#include "game/hand.hpp"
#include "game/spell_so.hpp"

#include <optional>
#include <vector>

/// What the autoplaying player sees at a decision in its turn.
struct AutoplayView
{
    const Hand* hand = nullptr;
    /// True when the player opens the turn, false when answering the AI's card.
    bool opening = false;
    /// The AI's card when it lies face up (revealed by Scout); nullptr otherwise.
    const CardSO* aiCardFaceUp = nullptr;
    /// The attack type the AI card's back shows while it lies face down.
    CardSO::AttackType aiCardBack = CardSO::AttackType::Melee;
    /// The spells that can be cast right now: acquired, not yet cast, panel open, castable this turn.
    std::vector<SpellSO::SpellType> castableSpells;
};

/// One decision: cast a spell (then decide again), or play a card.
struct AutoplayMove
{
    std::optional<SpellSO::SpellType> spell;
    const CardSO* card = nullptr;
};

/// The autoplaying player, used by the in-game autoplayer and the balance tool.
/// Opening: Tactics, else Defense, else WarCry, then a random card. Answering a face-down card:
/// Scout, else Defense, then the card strongest against the attack type its back shows. Answering a face-up card: the
/// card that beats it by most if one beats it, else Defense when castable, and the weakest card.
class AutoplayPolicy
{
  public:
    static AutoplayMove Decide(const AutoplayView& view);

    /// Whether `card` beats `other` before morale: strengths below 1 count as 1.
    static bool Beats(const CardSO& card, const CardSO& other) { return Margin(card, other) > 0; }
    static std::int32_t Margin(const CardSO& card, const CardSO& other);
};
