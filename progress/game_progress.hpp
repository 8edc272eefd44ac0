#pragma once

#include "game/game_controller.hpp"
#include "game/level_so.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

/// The campaign progress that survives between runs, as one compact line of JSON:
/// {"_pf":1,"_rcli":2,"_as":[],"_lwsaa":[]} (keys in this order). Made, converted and dropped
/// within one operation of the progress store.
class GameProgress
{
  public:
    /// The text is not a JSON object, or a known key holds a value of the wrong kind.
    class ParseError : public std::runtime_error
    {
      public:
        using std::runtime_error::runtime_error;
    };

    /// A snapshot of GameController as it stands now.
    GameProgress();
    /// Starts from the empty record (faction Unset, index 0, empty lists) and takes every known key
    /// present in the text; unknown keys are ignored. Throws ParseError.
    explicit GameProgress(std::string_view serializedProgress);

    /// The longest stored text read. Every text the game writes is under 100 bytes (four spells and
    /// their levels at most); 4 KiB leaves room for keys a later version may add, while a huge
    /// text, valid JSON or not, is refused before parsing could stall the start or exhaust memory.
    static constexpr std::size_t maxSerializedLength = 4096;

    /// Why the record describes no campaign the game could have played, given the level database
    /// (entry 0 the Skirmish); nullopt when it could. Checked: the faction is a side; the reached
    /// level is at least 1 and at most what a finished campaign records; every spell exists and
    /// was taken once; each spell was taken on a won level that grants one, once, and the two
    /// lists pair up. An empty database (no content) checks only what needs none.
    std::optional<std::string> Impossibility(const std::vector<const LevelSO*>& levelDatabase) const;

    /// The compact JSON text, byte for byte the form the stores compare and keep.
    std::string Serialized() const;

    /// GameType := Campaign, then the faction, the reached level and both lists; nothing else.
    void AssignValuesToGameController();

  private:
    GameController::GameFaction _pf = GameController::GameFaction::Unset;
    std::int32_t _rcli = 0;
    std::vector<std::int32_t> _as;
    std::vector<std::int32_t> _lwsaa;
};
