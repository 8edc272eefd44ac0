/*
 * Checks how a hand is made and used up. The rarity table turns a faction's cards into a heap of
 * copies, a hand is drawn from that heap at random without putting cards back, and a played card
 * is taken out by identity. Hands are compared as card pointers, so two cards with equal fields
 * still count as different. Tests whose result depends on chance seed the shared generator first.
 */
#include "engine/core/random.hpp"
#include "game/hand.hpp"
#include "rules_fixture.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>

using namespace game_test;

using HandTest = GameStateTest;

TEST_F(HandTest, HeapRepeatsEachCardByItsRarityInDatabaseOrder)
{
    TestDeck deck; // Common 3, Uncommon 2, Rare 1
    const CardSO& rare = deck.Add("rare", GameFaction::Hussites, AttackType::Melee, 1, 1, Distribution::Rare);
    deck.Add("enemy", GameFaction::Crusaders, AttackType::Melee, 1, 1, Distribution::Common);
    const CardSO& common = deck.Add("common", GameFaction::Hussites, AttackType::Melee, 1, 1, Distribution::Common);
    const CardSO& uncommon =
        deck.Add("uncommon", GameFaction::Hussites, AttackType::Melee, 1, 1, Distribution::Uncommon);

    // One rare, three common and two uncommon copies make 6; the enemy card between them is left
    // out, and copies of one card stand together.
    const auto heap = Hand::BuildDealingHeap(deck.config, GameFaction::Hussites);
    EXPECT_EQ(heap, (std::vector<const CardSO*>{&rare, &common, &common, &common, &uncommon, &uncommon}));
    EXPECT_EQ(Hand::DealingHeapSize(deck.config, GameFaction::Hussites), heap.size());

    deck.config.cardsInHand = 6;
    engine::Random::Seed(11);
    Hand hand(deck.config, GameFaction::Hussites);
    auto dealt = hand.cards;
    auto sortedHeap = heap;
    // The deal comes in random order while the heap is in database order, so both are sorted by
    // address to compare just which copies they hold.
    std::sort(dealt.begin(), dealt.end());
    std::sort(sortedHeap.begin(), sortedHeap.end());
    EXPECT_EQ(dealt, sortedHeap) << "a hand as large as the heap holds every copy";
}

TEST_F(HandTest, RarityTableRules)
{
    struct Case
    {
        const char* what;
        std::vector<GameConfigSO::CardDistributionInHeap> table;
        std::size_t commonCopies;
    };
    // Rows are not added up: with Common given as 2 and later as 4, the card gets 4 copies and not
    // 6.
    const Case cases[] = {
        {"the last row of a rarity wins",
         {{Distribution::Common, 2}, {Distribution::Rare, 1}, {Distribution::Common, 4}},
         4},
        {"a rarity without a row gives none", {{Distribution::Rare, 1}}, 0},
        {"an amount of 0 gives none", {{Distribution::Common, 0}}, 0},
        {"a negative amount gives none", {{Distribution::Common, -3}}, 0},
    };
    for (const Case& c : cases)
    {
        TestDeck deck;
        deck.config.cardDistributionInHeap = c.table;
        const CardSO& common = deck.Add("common", GameFaction::Crusaders, AttackType::Melee, 1, 1);
        const auto heap = Hand::BuildDealingHeap(deck.config, GameFaction::Crusaders);
        EXPECT_EQ(std::count(heap.begin(), heap.end(), &common), static_cast<long>(c.commonCopies)) << c.what;
    }
}

TEST_F(HandTest, DealsOnlyTheFactionAndNeverMoreCopiesThanTheHeapHolds)
{
    TestDeck deck;
    deck.config.cardsInHand = 5;
    // Three cards with 2 copies each give a heap of 6, from which 5 are drawn. Drawing with
    // replacement would at times yield a card three times, which 200 runs would bring to light.
    for (int i = 0; i < 3; ++i)
        deck.Add("h" + std::to_string(i), GameFaction::Hussites, AttackType::Melee, 1, 1, Distribution::Uncommon);
    deck.Add("c_rare", GameFaction::Crusaders, AttackType::Melee, 6, 6, Distribution::Rare);
    engine::Random::Seed(3);
    for (int run = 0; run < 200; ++run)
    {
        Hand hand(deck.config, GameFaction::Hussites);
        ASSERT_EQ(hand.cards.size(), 5u);
        std::map<const CardSO*, int> counts;
        for (const CardSO* card : hand.cards)
        {
            EXPECT_EQ(card->faction, GameFaction::Hussites);
            ++counts[card];
        }
        for (const auto& [card, n] : counts)
            EXPECT_LE(n, 2) << card->name;
    }
}

TEST_F(HandTest, DrawsAreUniformOverTheHeap)
{
    // One draw from a heap of one common (3 copies) and one rare card (1 copy): 3 to 1.
    TestDeck deck;
    deck.config.cardsInHand = 1;
    const CardSO& common = deck.Add("common", GameFaction::Hussites, AttackType::Melee, 1, 1, Distribution::Common);
    const CardSO& rare = deck.Add("rare", GameFaction::Hussites, AttackType::Melee, 1, 1, Distribution::Rare);
    engine::Random::Seed(5);
    int commons = 0, rares = 0;
    const int runs = 8000;
    for (int i = 0; i < runs; ++i)
    {
        Hand hand(deck.config, GameFaction::Hussites);
        commons += hand.cards[0] == &common;
        rares += hand.cards[0] == &rare;
    }
    // Shows that each draw was one of the two cards. The rare one is expected 1 time in 4, and
    // 0.02 is about four standard deviations at 8000 runs.
    EXPECT_EQ(commons + rares, runs);
    EXPECT_NEAR(double(rares) / runs, 0.25, 0.02);
}

TEST_F(HandTest, HeapSmallerThanTheHandDealsWhatItHoldsWithAWarning)
{
    TestDeck deck;
    deck.config.cardsInHand = 7;
    deck.Add("common", GameFaction::Hussites, AttackType::Melee, 1, 1, Distribution::Common);
    engine::LogCapture log;
    // 3 copies against a hand of 7 deal 3 cards, and the Crusaders, with no card in the deck, get
    // an empty hand. Each short deal logs one warning, which makes 2.
    Hand hussites(deck.config, GameFaction::Hussites);
    EXPECT_EQ(hussites.cards.size(), 3u);
    Hand crusaders(deck.config, GameFaction::Crusaders);
    EXPECT_TRUE(crusaders.cards.empty());
    EXPECT_EQ(log.Texts(engine::LogLevel::Warning).size(), 2u);
}

TEST_F(HandTest, RemovePlayedCardTakesTheFirstOccurrenceOnly)
{
    const CardSO a = MakeCard("a", AttackType::Melee, 1, 1);
    const CardSO b = MakeCard("b", AttackType::Melee, 1, 1);
    const CardSO absent = MakeCard("a", AttackType::Melee, 1, 1); // same fields, other identity
    Hand hand;
    // Index 1 goes and the rest close up in order; the second copy of a at index 3 stays. Later
    // removals of a card not held, or of null, leave the hand as it was.
    hand.cards = {&b, &a, &b, &a};
    hand.RemovePlayedCard(&a);
    EXPECT_EQ(hand.cards, (std::vector<const CardSO*>{&b, &b, &a}));
    hand.RemovePlayedCard(&absent);
    EXPECT_EQ(hand.cards, (std::vector<const CardSO*>{&b, &b, &a}));
    hand.RemovePlayedCard(nullptr);
    EXPECT_EQ(hand.cards.size(), 3u);
}
