/*
 * Gives the store interface its default for unreadable text, which is to do nothing, and picks the
 * concrete store: local on mobile platforms, web otherwise.
 */
#include "progress/game_progress_sync_implementation.hpp"

#include "progress/local_game_progress_sync.hpp"
#include "progress/web_game_progress_sync.hpp"
#include "toolkit/vantor_player_utils.hpp"

#include <string>

void GameProgressSyncImplementation::SetAsideUnreadableProgress(const std::string& /*serializedProgress*/) {}

std::unique_ptr<GameProgressSyncImplementation> GameProgressSyncImplementation::GetImplementationByPlatform()
{
    // The caller owns the new store; calls share no instance.
    if (VantorPlayerUtils::MobilePlatform()) return std::make_unique<LocalGameProgressSync>();
    return std::make_unique<WebGameProgressSync>();
}
