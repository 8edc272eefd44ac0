// Saves campaign progress through the local store in an endless loop until it is killed, and
// reports each generation on standard output (8 bytes) once the store says its save has landed,
// as the map's saving indicator waits for it. It starts from the generation the folder holds, so
// a run continues where the killed one stopped.
#include "engine/core/engine.hpp"
#include "engine/log/log.hpp"
#include "engine/store/settings_store.hpp"
#include "game/game_controller.hpp"
#include "progress/game_progress_sync_so.hpp"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: progress_saver DATA_FOLDER\n");
        return 2;
    }
    engine::Log::SetStderrEnabled(false);
    engine::EngineConfig config;
    config.headless = true;
    config.dataDir = argv[1];
    engine::Engine running(config);
    running.AddSubsystem<engine::SettingsStore>(config.dataDir);

    GameProgressSyncSO progress;
    progress.Initialize();
    GameController::ResetGameState();
    progress.LoadProgress([](bool) {});
    GameController::PlayerFaction = GameController::GameFaction::Hussites;
    auto& settings = *engine::SettingsStore::Current();
    std::int32_t generation = std::stoi(settings.Get("generation", "0"));

    for (;;)
    {
        ++generation;
        // A possible campaign (the stored text is checked when read back), carried in one write with
        // its generation and a padding of changing length, long enough that the write takes many
        // system calls.
        GameController::reachedCampaignLevelIndex = 1 + generation % 8;
        settings.Set("generation", std::to_string(generation));
        settings.Set("pad", std::string(5000 + static_cast<std::size_t>(generation % 7) * 4500,
                                        static_cast<char>('a' + generation % 26)));
        progress.SaveProgress();
        while (progress.SaveInFlight())
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        const std::uint64_t report = static_cast<std::uint64_t>(generation);
        if (::write(1, &report, sizeof report) != sizeof report) return 4;
    }
}
