#pragma once

#include "engine/log/log.hpp"
#include "game/card_so.hpp"
#include "game/game_config_so.hpp"
#include "game/game_controller.hpp"

#include <deque>
#include <gtest/gtest.h>
#include <string>

namespace game_test {

using GameFaction = GameController::GameFaction;
using GameOperator = GameController::GameOperator;
using AttackType = CardSO::AttackType;
using Distribution = CardSO::Distribution;

/// Cards and a configuration built in code; definitions keep their addresses.
struct TestDeck
{
    std::deque<CardSO> cards;
    GameConfigSO config;

    TestDeck()
    {
        config.cardDistributionInHeap = {
            {Distribution::Common, 3}, {Distribution::Uncommon, 2}, {Distribution::Rare, 1}};
    }

    const CardSO& Add(std::string name, GameFaction faction, AttackType attackType, int melee, int rangedOrCavalry,
                      Distribution distribution = Distribution::Common)
    {
        CardSO& card = cards.emplace_back();
        card.name = name;
        card.unitName = std::move(name);
        card.gameConfig = &config;
        card.faction = faction;
        card.attackType = attackType;
        card.melee = melee;
        card.rangedOrCavalry = rangedOrCavalry;
        card.distribution = distribution;
        config.cardDatabase.push_back(&card);
        return card;
    }
};

/// A card with no configuration, for strength and choice tables.
inline CardSO MakeCard(std::string name, AttackType attackType, int melee, int rangedOrCavalry)
{
    CardSO card;
    card.name = name;
    card.unitName = std::move(name);
    card.faction = GameFaction::Hussites;
    card.attackType = attackType;
    card.melee = melee;
    card.rangedOrCavalry = rangedOrCavalry;
    return card;
}

/// Every test starts from a freshly reset game state with no pending Tactics override, and keeps
/// its log lines off stderr.
class GameStateTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        engine::Log::SetStderrEnabled(false);
        GameController::ResetGameState();
        GameController::CurrentTurnOpenerOverridden = false;
    }
    void TearDown() override { engine::Log::SetStderrEnabled(true); }
};

} // namespace game_test
