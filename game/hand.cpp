/*
 * Turns the card database and a rarity table into a heap of card copies, then draws a hand from
 * that heap at random without putting cards back. A battle does this once per side, each with the
 * table chosen for it. Heaps and hands hold plain pointers to the card definitions, so the
 * definitions must outlive them.
 */
#include "game/hand.hpp"

#include "engine/core/random.hpp"
#include "engine/log/format.hpp"
#include "engine/log/log.hpp"

#include <algorithm>

namespace {

// The loop runs to the end without stopping at a match, so rows are not summed: amounts 3 and then
// 2 for one rarity give 2.
std::int32_t CopiesOf(const std::vector<CardDistributionInHeap>& table, CardSO::Distribution distribution)
{
    std::int32_t copies = 0;
    for (const auto& row : table)
        if (row.distribution == distribution) copies = row.amount;
    return copies;
}

} // namespace

std::vector<const CardSO*> Hand::BuildDealingHeap(const GameConfigSO& gameConfig, GameController::GameFaction faction)
{
    return BuildDealingHeap(gameConfig, faction, gameConfig.cardDistributionInHeap);
}

std::vector<const CardSO*> Hand::BuildDealingHeap(const GameConfigSO& gameConfig, GameController::GameFaction faction,
                                                  const std::vector<CardDistributionInHeap>& distribution)
{
    std::vector<const CardSO*> heap;
    for (const CardSO* card : gameConfig.cardDatabase)
    {
        // Null database entries are skipped here and in DealingHeapSize, which must keep the same
        // conditions for its count to match this heap.
        if (card == nullptr || card->faction != faction) continue;
        const std::int32_t copies = CopiesOf(distribution, card->distribution);
        for (std::int32_t i = 0; i < copies; ++i)
            heap.push_back(card);
    }
    return heap;
}

std::size_t Hand::DealingHeapSize(const GameConfigSO& gameConfig, GameController::GameFaction faction)
{
    return DealingHeapSize(gameConfig, faction, gameConfig.cardDistributionInHeap);
}

std::size_t Hand::DealingHeapSize(const GameConfigSO& gameConfig, GameController::GameFaction faction,
                                  const std::vector<CardDistributionInHeap>& distribution)
{
    std::size_t size = 0;
    // Counts without building the heap. The clamp to 0 comes before the cast because a negative
    // amount would turn into a huge unsigned number.
    for (const CardSO* card : gameConfig.cardDatabase)
        if (card != nullptr && card->faction == faction)
            size += static_cast<std::size_t>(std::max(0, CopiesOf(distribution, card->distribution)));
    return size;
}

Hand::Hand(const GameConfigSO& gameConfig, GameController::GameFaction faction)
    : Hand(gameConfig, faction, gameConfig.cardDistributionInHeap)
{
}

Hand::Hand(const GameConfigSO& gameConfig, GameController::GameFaction faction,
           const std::vector<CardDistributionInHeap>& distribution)
{
    // Clamped before the cast, so a negative setting gives an empty hand and not an enormous
    // reserve.
    const auto wanted = static_cast<std::size_t>(std::max(0, gameConfig.cardsInHand));
    cards.reserve(wanted);
    std::vector<const CardSO*> heap = BuildDealingHeap(gameConfig, faction, distribution);
    if (heap.size() < wanted)
        engine::Log::Warning(engine::Format("The {0} dealing heap holds {1} cards, fewer than cardsInHand {2}.",
                                            faction, heap.size(), wanted));
    // The second condition ends the deal when the heap runs out before the hand is full.
    while (cards.size() < wanted && !heap.empty())
    {
        // Each copy has its own entry, so the chance follows the copies left: 3 copies in a heap
        // of 12 are drawn with 3/12, and after one is taken with 2/11.
        const int index = engine::Random::Range(0, static_cast<int>(heap.size()));
        const CardSO* drawn = heap[static_cast<std::size_t>(index)];
        cards.push_back(drawn);
        // Every copy is the same definition, so removing the first one equals removing the drawn one.
        heap.erase(std::find(heap.begin(), heap.end(), drawn));
    }
}

void Hand::RemovePlayedCard(const CardSO* cardDef)
{
    // One copy goes and the rest keep their order: playing A from A, B, A leaves B, A.
    const auto it = std::find(cards.begin(), cards.end(), cardDef);
    if (it != cards.end()) cards.erase(it);
}

const std::vector<CardDistributionInHeap>& Hand::HeapDistribution(const GameConfigSO& gameConfig, const LevelSO* level,
                                                                  bool computerSide)
{
    if (level == nullptr) return gameConfig.cardDistributionInHeap;
    const auto& table = computerSide ? level->aiCardDistributionInHeap : level->playerCardDistributionInHeap;
    // The result refers into the level or the configuration, so it is valid only as long as they
    // are. A table that is set but empty still replaces the configuration's and leads to an empty
    // heap.
    return table ? *table : gameConfig.cardDistributionInHeap;
}

BattleHands BattleHands::Deal(const GameConfigSO& gameConfig, const LevelSO* level,
                              GameController::GameFaction playerFaction)
{
    using GameFaction = GameController::GameFaction;
    BattleHands hands;
    // Both deals draw from the same random generator, so swapping the sides would change both
    // hands for the same random sequence. If playerFaction is Unset or Both, neither side matches
    // as the computer's and both use the player's table.
    for (GameFaction side : {GameFaction::Hussites, GameFaction::Crusaders})
        hands.Of(side) =
            Hand(gameConfig, side,
                 Hand::HeapDistribution(gameConfig, level, side == GameController::OpposingFaction(playerFaction)));
    return hands;
}
