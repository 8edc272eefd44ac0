#pragma once

#include "engine/log/format.hpp"
#include "game/battle_state.hpp"
#include "game/game_controller.hpp"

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
