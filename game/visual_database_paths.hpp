#pragma once

#include "game/card_so.hpp"
#include "game/game_controller.hpp"

#include <string>
#include <vector>

/// One card back: the picture for a faction and attack type.
struct CardBackPath
{
    std::string inspectorLabel;
    GameController::GameFaction faction = GameController::GameFaction::Unset;
    CardSO::AttackType attackType = CardSO::AttackType::Melee;
    std::string visual;
};

/// The visual database as the rules read it: the pictures that depend on faction or outcome, as
/// paths in the content folder, each checked to exist when loaded. The sprites themselves, with
/// their look-ups, are the toolkit's VisualDatabaseSO, loaded from the same file.
class VisualDatabasePaths
{
  public:
    std::vector<CardBackPath> cardBacks;
    std::string strengthIndicatorUnitHussites;
    std::string strengthIndicatorUnitCrusaders;
    std::string factionDefeated;
    std::string factionWon;
    std::string factionDrawGame;
    std::string resultButtonDefeated;
    std::string resultButtonWon;
    std::string resultButtonDrawGame;
    std::string bgPlayerLostHussites;
    std::string bgPlayerWonHussites;
    std::string bgPlayerWonCampaignHussites;
    std::string bgDrawGameHussites;
    std::string bgPlayerLostCrusaders;
    std::string bgPlayerWonCrusaders;
    std::string bgPlayerWonCampaignCrusaders;
    std::string bgDrawGameCrusaders;
    std::string factionHussitesVisual;
    std::string factionCrusadersVisual;
};
