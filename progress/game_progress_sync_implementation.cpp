#include "progress/game_progress_sync_implementation.hpp"

#include "engine/log/log.hpp"
#include "engine/platform/platform_info.hpp"
#include "progress/local_game_progress_sync.hpp"
#include "toolkit/vantor_player_utils.hpp"

#include <string>

void GameProgressSyncImplementation::SetAsideUnreadableProgress(const std::string& /*serializedProgress*/) {}

std::unique_ptr<GameProgressSyncImplementation> GameProgressSyncImplementation::GetImplementationByPlatform()
{
    if (VantorPlayerUtils::MobilePlatform()) return std::make_unique<LocalGameProgressSync>();
    // The cloud store (the portal's app-state slot 0) is the store of every other build; until it
    // is part of this build such a build keeps no progress, and says so.
    engine::Log::Error("No progress store for the platform " +
                       std::string(engine::PlatformKindName(engine::PlatformInfo::Kind())) +
                       ": campaign progress is not kept.");
    return nullptr;
}
