#pragma once

#include "engine/log/format.hpp"
#include "game/battle_state.hpp"
#include "game/game_controller.hpp"
#include "game/spell_so.hpp"

#include <cstddef>
#include <string>
#include <string_view>

/// The battle's log lines, word for word, for the components that write them.
namespace BattleMessages {

inline constexpr std::string_view simulatedValues =
    "Entered Level undefined, are you running scene directly in Editor? Overriding with simulated values.";
inline constexpr std::string_view battleFinished = "Battle finished - transitioning to summary";
inline constexpr std::string_view forcingAIToOpen = "forcing AI to open this turn...";
inline constexpr std::string_view pickOnPlayerHand =
    "Attempt to play a card on BattleHand of Player - aborting, mechanic only for AI.";
inline constexpr std::string_view noCardsInAIHand = "No cards remaining in AI Hand!";
/// Follows the morale card object's name.
inline constexpr std::string_view moraleNotGenerated = " morale not generated, before asking for a value.";

inline std::string SetGameState(BattleState state)
{
    return "--- SetGameState to " + ToText(state) + " ---";
}

inline std::string CardPlayed(GameController::GameFaction faction)
{
    return ToText(faction) + " played a card.";
}

inline std::string CardsRemaining(std::size_t player, std::size_t ai)
{
    return engine::Format("Cards remaining in Hands: Player={0} AI={1}", player, ai);
}

/// A card placed where the rules take none (a slot that should not have accepted it).
inline std::string CardRefused(GameController::GameFaction faction, std::string_view state)
{
    return engine::Format("A card placed for {0} is refused in {1}", ToText(faction), state);
}

inline std::string SpellRefused(SpellSO::SpellType spell, std::string_view state)
{
    return engine::Format("The spell {0} cannot be cast now ({1})", ToText(spell), state);
}

/// `cardDef` is the text form of the chosen definition (its ToText).
inline std::string AICardDefToPlay(std::string_view cardDef)
{
    return engine::Format("AI cardDefToPlay = {0}", cardDef);
}

/// `card` is the card object's name, empty when no slot holds the chosen definition.
inline std::string AIPickedCard(std::string_view card)
{
    return engine::Format("AI picked to play the cardToPlay={0} card", card);
}

} // namespace BattleMessages
