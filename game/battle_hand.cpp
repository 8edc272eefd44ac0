#include "game/battle_hand.hpp"

#include "engine/core/game_object.hpp"
#include "engine/log/format.hpp"
#include "engine/log/log.hpp"
#include "game/battle_ai.hpp"
#include "game/battle_messages.hpp"

using GameOperator = GameController::GameOperator;

void BattleHand::Awake()
{
    slots.clear();
    for (IBattleHandSlot* slot : gameObject().GetComponentsInChildren<IBattleHandSlot>())
        slots.emplace_back(slot);
}

const engine::ObjectTemplate* BattleHand::CardTemplate(const std::string& path)
{
    // Loads on the first call, when the path changes, and after a failed load, since a failure
    // leaves the optional empty.
    if (!cardTemplate_ || cardTemplatePath_ != path)
    {
        std::string error;
        cardTemplate_ = engine::ObjectTemplate::Load(path, error);
        cardTemplatePath_ = path;
        if (!cardTemplate_) engine::Log::Error(error);
    }
    return cardTemplate_ ? &*cardTemplate_ : nullptr;
}

void BattleHand::Initialize(const GameConfigSO& config, const Hand& dealtHand)
{
    gameConfig = &config;
    hand = &dealtHand;
    if (dealtHand.cards.size() < slots.size())
        engine::Log::Error(engine::Format("{0}: the hand holds {1} cards for {2} slots", gameObject().name(),
                                          dealtHand.cards.size(), slots.size()));
    const engine::ObjectTemplate* cardTemplate = CardTemplate(config.cardTemplate);
    if (cardTemplate == nullptr) return;
    for (std::size_t i = 0; i < slots.size() && i < dealtHand.cards.size(); ++i)
        if (slots[i]) slots[i]->SpawnCard(*cardTemplate, *dealtHand.cards[i], static_cast<int>(i));
}

const CardSO* BattleHand::PickCardToOpenTurnWith() const
{
    return hand != nullptr ? BattleAI::PickCardToOpenTurnWith(*hand) : nullptr;
}

const CardSO* BattleHand::PickCardBasedOnPlayersTurnOpening(CardSO::AttackType playersCardAttackType) const
{
    return hand != nullptr ? BattleAI::PickCardBasedOnPlayersTurnOpening(*hand, playersCardAttackType) : nullptr;
}

ICard* BattleHand::PickCardToPlay(const CardSO& cardDefToPlay)
{
    if (gameOperator == GameOperator::Player)
    {
        engine::Log::Error(BattleMessages::pickOnPlayerHand);
        return nullptr;
    }
    if (hand == nullptr || hand->cards.empty())
    {
        engine::Log::Error(BattleMessages::noCardsInAIHand);
        return nullptr;
    }
    engine::Log::Info(BattleMessages::AICardDefToPlay(ToText(cardDefToPlay)));

    for (const auto& slot : slots)
    {
        ICard* card = slot ? slot->SpawnedCard() : nullptr;
        if (card != nullptr && !card->played && card->CardDef() == &cardDefToPlay)
        {
            engine::Log::Info(BattleMessages::AIPickedCard(card->gameObject().name()));
            return card;
        }
    }
    engine::Log::Info(BattleMessages::AIPickedCard(""));
    return nullptr;
}
