#pragma once

#include <string>
#include <vector>

/// The sound database's clips as paths in the content folder, each checked to exist when loaded.
/// The clips themselves and their playing are the toolkit's SoundDatabaseSO.
class SoundDatabasePaths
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
