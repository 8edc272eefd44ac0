#pragma once

#include <string>
#include <vector>

/// The game's sound clips, as paths in the content folder; the loader checks that each exists.
/// Playing them (and the no-repeat fight step) belongs to the sound player.
class SoundDatabaseSO
{
  public:
    std::string uiClick;
    std::string battleHustle;
    std::string cardPicked;
    std::string cardPlayed;
    std::string cardRevealed;
    std::string spellPlayed;
    std::string spellPurchased;
    std::string moraleBoostCardRevealed;
    std::string moraleNeutralCardRevealed;
    std::string moraleDecreaseCardRevealed;
    std::string fightSwordsDrawn;
    std::vector<std::string> fightSteps;
    std::string fightEndedAsDrawGame;
    std::string fightEndedWithSuccess;
    std::string fightEndedWithFailure;
};
