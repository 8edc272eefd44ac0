#pragma once
// A "3 Battle" scene of the real logic components over fake table pieces, with a placeholder
// "4 Summary", on the headless engine's virtual clock.

#include "engine/core/engine.hpp"
#include "engine/core/random.hpp"
#include "engine/core/scene_manager.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/ui/ui_image.hpp"
#include "game/battle.hpp"
#include "game/battle_hand.hpp"
#include "game/battle_logic_components.hpp"
#include "game/battlefield.hpp"
#include "input/drag_controller.hpp"
#include "tests/game/battle_table_fakes.hpp"
#include "tests/game/rules_fixture.hpp"
#include "tests/support/headless_engine.hpp"
#include "tests/support/temp_dir.hpp"
#include "toolkit/screen_fader.hpp"

#include <fstream>
#include <memory>

namespace game_test {

struct FakeTable
{
    Battle* battle = nullptr;
    Battlefield* battlefield = nullptr;
    FakeBattlefieldSlot* slotH = nullptr;
    FakeBattlefieldSlot* slotC = nullptr;
    FakeStrength* strengthH = nullptr;
    FakeStrength* strengthC = nullptr;
    FakeMorale* moraleH = nullptr;
    FakeMorale* moraleC = nullptr;
    FakeScore* score = nullptr;
    FakeResult* result = nullptr;
    FakeSpellCast* spellCast = nullptr;
    FakeStatusDebug* debug = nullptr;
    FakeFightButton* fightButton = nullptr;
    DragController* drag = nullptr;
    BattleHand* handPlayer = nullptr;
    BattleHand* handAI = nullptr;
};

class BattleSceneTest : public GameStateTest
{
  protected:
    void SetUp() override
    {
        GameStateTest::SetUp();
        {
            // The inner block closes the stream, so the template is completely written before
            // anything reads it.
            std::ofstream(content / "card_template.json") << R"({"objects": [{"name": "Card"}]})";
        }
        deck.config.cardTemplate = "card_template.json";
        skirmish.name = "level_00_skirmish";
        // The configuration keeps pointers to members of this fixture, so they have to outlive the
        // scenes that use it.
        deck.config.levelDatabase = {&skirmish};
        defense.spellType = SpellSO::SpellType::Defense;
        warCry.spellType = SpellSO::SpellType::WarCry;
    }

    /// One definition per side, so every card of a side fights with the same strength.
    void UseStrengths(int hussites, int crusaders, int cardsInHand = 7)
    {
        // Build creates this many slots in each hand row, so the number must be set before
        // StartBattle.
        deck.config.cardsInHand = cardsInHand;
        // The same value for both attack types keeps the opponent's type from affecting the
        // strength.
        deck.Add("H", GameFaction::Hussites, AttackType::Melee, hussites, hussites);
        deck.Add("C", GameFaction::Crusaders, AttackType::Melee, crusaders, crusaders);
    }

    /// Seven cards of each side with different strengths.
    void UseMixedDeck()
    {
        const int values[][2] = {{1, 4}, {2, 3}, {3, 2}, {4, 5}, {5, 1}};
        // Each Crusader card mirrors the Hussite one, with the other attack type and the two
        // strengths swapped. For i = 0, H0 is RangedOrCavalry with 1 / 4 and C0 is Melee with 4 /
        // 1.
        for (int i = 0; i < 5; ++i)
        {
            deck.Add("H" + std::to_string(i), GameFaction::Hussites,
                     i % 2 ? AttackType::Melee : AttackType::RangedOrCavalry, values[i][0], values[i][1]);
            deck.Add("C" + std::to_string(i), GameFaction::Crusaders,
                     i % 2 ? AttackType::RangedOrCavalry : AttackType::Melee, values[i][1], values[i][0]);
        }
    }

    // Sets type, side and level together, since a gap in any of them would count as no chosen game
    // and bring in simulated values. Level 0 is the single entry SetUp puts in the database.
    void ChooseGame(GameFaction player)
    {
        GameController::GameType = GameController::GameTypeSelection::Skirmish;
        GameController::PlayerFaction = player;
        GameController::enteredBattleLevelIndex = 0;
    }

    /// Registers the scenes and loads "3 Battle"; returns once its Start has run and the fade-in
    /// has uncovered the table, so the computer's opening card has been played.
    void StartBattle()
    {
        engine::EngineConfig config;
        config.contentDir = content.Path().string();
        host = std::make_unique<test_support::HeadlessEngine>(config);
        auto& scenes = host->engine().scenes();
        scenes.Register("3 Battle", [this](engine::World& world) { Build(world); });
        scenes.Register("4 Summary", [](engine::World& world) { world.CreateObject("Summary placeholder"); });
        scenes.LoadNow(0);
        host->StepFrames(1);
        ASSERT_TRUE(host->StepUntil([&] {
            const Battle* battle = host->world().FindObjectOfType<Battle>();
            return battle == nullptr || !battle->OpeningPending();
        }));
    }

    void Build(engine::World& world)
    {
        RegisterBattleLogicComponents(world);
        t = {};
        auto& root = world.CreateObject("Battle");
        t.battle = &root.AddComponent<Battle>();
        t.battle->gameConfig = &deck.config;
        auto& fader = world.CreateObject("Fader");
        fader.AddComponent<engine::SpriteRenderer>();
        fader.AddComponent<ScreenFader>().BindOverlayToSelf();
        t.drag = &world.CreateObject("DragController").AddComponent<DragController>();
        t.score = &world.CreateObject("Score").AddComponent<FakeScore>();
        t.spellCast = &world.CreateObject("SpellCast").AddComponent<FakeSpellCast>();
        t.debug = &world.CreateObject("StatusDebug").AddComponent<FakeStatusDebug>();

        auto& field = world.CreateObject("Battlefield");
        t.battlefield = &field.AddComponent<Battlefield>();
        auto add = [&](const char* name, auto* type, GameFaction faction) {
            using T = std::remove_pointer_t<decltype(type)>;
            auto& c = world.CreateObject(name, &field).template AddComponent<T>();
            c.faction = faction;
            return &c;
        };
        t.slotH = add("BattlefieldSlot Hussites", (FakeBattlefieldSlot*)nullptr, GameFaction::Hussites);
        t.slotC = add("BattlefieldSlot Crusaders", (FakeBattlefieldSlot*)nullptr, GameFaction::Crusaders);
        t.slotC->transform().localPosition = {0.0f, 1.5f, 0.0f};
        t.strengthH = add("Strength Hussites", (FakeStrength*)nullptr, GameFaction::Hussites);
        t.strengthC = add("Strength Crusaders", (FakeStrength*)nullptr, GameFaction::Crusaders);
        t.moraleH = add("Morale Hussites", (FakeMorale*)nullptr, GameFaction::Hussites);
        t.moraleC = add("Morale Crusaders", (FakeMorale*)nullptr, GameFaction::Crusaders);
        t.result = &world.CreateObject("Result", &field).AddComponent<FakeResult>();
        t.fightButton = &world.CreateObject("ButtonFight", &field).AddComponent<FakeFightButton>();

        for (auto [name, op, hand] : {std::tuple{"HandPlayer", GameOperator::Player, &t.handPlayer},
                                      std::tuple{"HandAI", GameOperator::AI, &t.handAI}})
        {
            auto& row = world.CreateObject(name);
            *hand = &row.AddComponent<BattleHand>();
            (*hand)->gameOperator = op;
            for (int i = 0; i < deck.config.cardsInHand; ++i)
                world.CreateObject("HandSlot " + std::to_string(i), &row).AddComponent<FakeHandSlot>();
        }
    }

    FakeBattlefieldSlot* PlayerSlot() const
    {
        return GameController::PlayerFaction == GameFaction::Hussites ? t.slotH : t.slotC;
    }
    // Defined as the slot that is not the player's, so the two can never be the same.
    FakeBattlefieldSlot* AISlot() const { return PlayerSlot() == t.slotH ? t.slotC : t.slotH; }
    FakeMorale* PlayerMorale() const
    {
        return GameController::PlayerFaction == GameFaction::Hussites ? t.moraleH : t.moraleC;
    }
    FakeMorale* AIMorale() const { return PlayerMorale() == t.moraleH ? t.moraleC : t.moraleH; }

    /// Seeds the shared generator so that the duel the next card starts rolls these morale levels,
    /// the player's first (the battle rolls them when both cards are down); under WarCry only the
    /// AI's level is rolled.
    static void SeedForMorale(int playerLevel, int aiLevel, bool warCry = false)
    {
        for (std::uint32_t seed = 1; seed < 10000; ++seed)
        {
            engine::Random::Seed(seed);
            const int first = warCry ? 2 : DuelRules::RollMoraleIndex();
            const int second = DuelRules::RollMoraleIndex();
            if (first == playerLevel && second == aiLevel)
            {
                engine::Random::Seed(seed);
                return;
            }
        }
        FAIL() << "no seed rolls " << playerLevel << " and " << aiLevel;
    }

    /// The player's first card still in the hand row.
    ICard* PlayerCardInHand() const
    {
        // Slots without a card and cards already played are skipped; once nothing is left the
        // result is null.
        for (const auto& slot : t.handPlayer->Slots())
            if (ICard* card = slot->SpawnedCard(); card != nullptr && !card->played) return card;
        return nullptr;
    }

    void PlayPlayerCard()
    {
        // A failed ASSERT leaves only this helper, and the caller carries on after it.
        ASSERT_EQ(t.battle->state, BattleState::PlayerTurn);
        ICard* card = PlayerCardInHand();
        ASSERT_NE(card, nullptr);
        PlayerSlot()->ParentDroppedCard(*card);
    }

    /// Presses the fight button and acknowledges the result as soon as each is awaited.
    bool FinishDuel()
    {
        // The steps must come in this order, as each input is given only once the battlefield
        // waits for it. If a wait is not met, the function returns false and leaves the duel
        // unfinished. The frame at the end lets the battle move on.
        if (!host->StepUntil([&] { return t.battlefield->WaitingForFightButton(); })) return false;
        t.battlefield->FightButtonDown();
        if (!host->StepUntil([&] { return t.battlefield->WaitingForAcknowledgement(); })) return false;
        t.battlefield->ResultAcknowledged();
        host->StepFrames(1);
        return true;
    }

    /// Plays the whole battle: the player's first card each turn, every duel to its end.
    /// Returns the opener of each turn.
    std::vector<GameOperator> PlayToTheEnd(int maxTurns = 20)
    {
        std::vector<GameOperator> openers;
        // The limit keeps a battle that never leaves from looping forever. With seven cards each
        // and one played per turn, seven turns are enough.
        for (int turn = 0; turn < maxTurns && t.battle->state != BattleState::Leaving; ++turn)
        {
            // Needs a turn already begun, so StartBattle must have run.
            openers.push_back(*GameController::CurrentTurnOpenedBy);
            if (t.battle->state == BattleState::PlayerTurn) PlayPlayerCard();
            // No frame is stepped after the player's card, so when the player opens, the AI's
            // answer has to be played within that same call.
            EXPECT_EQ(t.battle->state, BattleState::Duel);
            if (!FinishDuel()) break;
        }
        return openers;
    }

    // Valid only after StartBattle, which creates the host.
    engine::World& world() { return host->world(); }

    test_support::TempDir content;
    TestDeck deck;
    LevelSO skirmish;
    SpellSO defense;
    SpellSO warCry;
    FakeTable t;
    // Declared last and so destroyed first, while the deck, levels and content folder that its
    // scenes refer to still exist.
    std::unique_ptr<test_support::HeadlessEngine> host;
};

} // namespace game_test
