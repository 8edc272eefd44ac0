/*
 * Checks how BattleAI chooses a card from a hand. ChooseCardToPlay takes one of two paths: after
 * an opening by the player it picks the strongest answer to the attack type of the player's card,
 * and otherwise it draws at random. The tests call the paths directly and through
 * ChooseCardToPlay.
 */
#include "engine/core/random.hpp"
#include "game/battle_ai.hpp"
#include "rules_fixture.hpp"

#include <gtest/gtest.h>
#include <map>

using namespace game_test;

TEST(BattleAI, AnswersWithTheFirstStrongestAgainstTheOpenersAttackType)
{
    // melee 2, 5, 5, 3; rangedOrCavalry 6, 1, 2, 4.
    const CardSO c0 = MakeCard("c0", AttackType::Melee, 2, 6);
    // c1 and c2 tie at melee 5, and the earlier one must win.
    const CardSO c1 = MakeCard("c1", AttackType::Melee, 5, 1);
    const CardSO c2 = MakeCard("c2", AttackType::RangedOrCavalry, 5, 2);
    const CardSO c3 = MakeCard("c3", AttackType::Melee, 3, 4);
    Hand hand;
    hand.cards = {&c0, &c1, &c2, &c3};
    EXPECT_EQ(BattleAI::PickCardBasedOnPlayersTurnOpening(hand, AttackType::Melee), &c1);
    EXPECT_EQ(BattleAI::PickCardBasedOnPlayersTurnOpening(hand, AttackType::RangedOrCavalry), &c0);

    // With strengths of 0 / 0 this card is beaten by the whole hand; its attack type alone leads
    // to c0, whose 6 is the highest against riders.
    const CardSO playersRider = MakeCard("rider", AttackType::RangedOrCavalry, 0, 0);
    EXPECT_EQ(BattleAI::ChooseCardToPlay(hand, GameOperator::Player, &playersRider), &c0);
}

// A card has to exceed -1 to be picked. In -3, -2, -5 the strongest is -2, yet the first card is
// returned.
TEST(BattleAI, FallsBackToTheFirstCardWhenNothingBeatsMinusOne)
{
    struct Case
    {
        std::vector<int> melee;
        std::size_t expected;
    };
    const Case cases[] = {
        {{-1, -1, -1}, 0},
        {{-3, -2, -5}, 0},
        {{-1, 0, -1}, 1}, // 0 beats -1
        {{-2, -1, 4}, 2},
    };
    for (const Case& c : cases)
    {
        std::vector<CardSO> cards;
        for (int m : c.melee)
            cards.push_back(MakeCard("m" + std::to_string(m), AttackType::Melee, m, 0));
        // Pointers are taken after the vector is complete, because a growing vector may move its
        // cards.
        Hand hand;
        for (const CardSO& card : cards)
            hand.cards.push_back(&card);
        EXPECT_EQ(BattleAI::PickCardBasedOnPlayersTurnOpening(hand, AttackType::Melee), hand.cards[c.expected]);
    }
}

TEST(BattleAI, EmptyHandGivesNoCard)
{
    const Hand empty;
    EXPECT_EQ(BattleAI::PickCardBasedOnPlayersTurnOpening(empty, AttackType::Melee), nullptr);
    EXPECT_EQ(BattleAI::PickCardToOpenTurnWith(empty), nullptr);
    EXPECT_EQ(BattleAI::ChooseCardToPlay(empty, GameOperator::AI, nullptr), nullptr);
}

TEST(BattleAI, OpensWithAUniformlyRandomEntry)
{
    // A definition held twice is twice as likely; the same goes before any opener is known.
    const CardSO a = MakeCard("a", AttackType::Melee, 6, 6);
    const CardSO b = MakeCard("b", AttackType::Melee, 0, 0);
    Hand hand;
    hand.cards = {&a, &b, &b};
    // Of 6000 draws a third, 2000, should be a and the rest b. The standard deviation is about 37,
    // so 150 leaves room for roughly four of them. Strength must not matter: a is 6 / 6 and still
    // comes up less often.
    engine::Random::Seed(17);
    for (std::optional<GameOperator> openedBy : {std::optional{GameOperator::AI}, std::optional<GameOperator>{}})
    {
        std::map<const CardSO*, int> counts;
        for (int i = 0; i < 6000; ++i)
            ++counts[BattleAI::ChooseCardToPlay(hand, openedBy, nullptr)];
        EXPECT_NEAR(counts[&a], 2000, 150);
        EXPECT_NEAR(counts[&b], 4000, 150);
    }
}
