#pragma once

#include "game/card_so.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/// One row of a rarity table: how many copies of each card of that rarity a dealing heap holds.
struct CardDistributionInHeap
{
    /// The most copies of one card a heap may hold; a heap is built card by card, so a larger
    /// amount would only exhaust memory (content/schemas/common.schema.json holds the same bound).
    static constexpr std::int32_t kMaxAmount = 100;

    CardSO::Distribution distribution = CardSO::Distribution::Common;
    std::int32_t amount = 0;
};

/// One level definition. Entry k of the level database has levelIndex k; entry 0 is the Skirmish.
class LevelSO
{
  public:
    std::string name;
    std::int32_t levelIndex = 0;
    /// Path of the battle background picture.
    std::string backgroundVisual;
    /// Winning this campaign level lets the player choose a spell.
    bool unlocksSpell = false;
    /// Where and when the battle was fought, as the campaign map names it ("Sudoměř", 1420);
    /// empty and 0 for the Skirmish.
    std::string place;
    std::int32_t year = 0;
    /// The rarity tables of the computer's and the player's dealing heaps in this level; absent: the
    /// configuration's table. Together they tune how hard the level is.
    std::optional<std::vector<CardDistributionInHeap>> aiCardDistributionInHeap;
    std::optional<std::vector<CardDistributionInHeap>> playerCardDistributionInHeap;
};
