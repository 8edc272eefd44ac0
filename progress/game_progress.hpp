#pragma once

#include "game/game_controller.hpp"

#include <cstdint>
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
