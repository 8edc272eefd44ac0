#pragma once

#include "game/card_so.hpp"
#include "game/level_so.hpp"

#include <cstdint>
#include <string>
#include <vector>

class VisualDatabasePaths;
class SoundDatabasePaths;

/// The root of the definitions: hand size, rarity table, card and level databases and the shared
/// databases. Loaded by GameContent, which owns everything this refers to.
class GameConfigSO
{
  public:
    using CardDistributionInHeap = ::CardDistributionInHeap;

    /// Path of the progress store's designer-set fields.
    std::string gameProgressSync;
    std::int32_t cardsInHand = 7;
    std::vector<CardDistributionInHeap> cardDistributionInHeap;
    std::vector<const CardSO*> cardDatabase;
    /// Entry 0 is the Skirmish level; the campaign follows from entry 1.
    std::vector<const LevelSO*> levelDatabase;
    const VisualDatabasePaths* visualDatabase = nullptr;
    const SoundDatabasePaths* soundDatabase = nullptr;
    /// Path of the card object template.
    std::string cardTemplate;
};
