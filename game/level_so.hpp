#pragma once

#include <cstdint>
#include <string>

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
};
