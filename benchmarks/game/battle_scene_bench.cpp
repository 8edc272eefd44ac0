// The battle scene's logic per frame (Battle, Battlefield, BattleHand over stand-in table pieces,
// with every headless subsystem: input, tweens, sequences, physics, audio; nothing is drawn), and
// one whole battle from the scene's load to its end, the buttons pressed as soon as each is awaited.
#include "engine/core/engine.hpp"
#include "engine/core/random.hpp"
#include "engine/log/log.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/ui/ui_image.hpp"
#include "game/battle.hpp"
#include "game/battle_hand.hpp"
#include "game/battle_logic_components.hpp"
#include "game/battlefield.hpp"
#include "game/game_content.hpp"
#include "input/drag_controller.hpp"
#include "tests/game/battle_table_fakes.hpp"
#include "tests/support/headless_game.hpp"
#include "toolkit/screen_fader.hpp"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

using namespace game_test;
using GameFaction = GameController::GameFaction;

struct Table
{
    Battle* battle = nullptr;
    Battlefield* field = nullptr;
    BattleHand* player = nullptr;
};

void BuildTable(engine::World& world, const GameConfigSO& config, Table& t)
{
    RegisterBattleLogicComponents(world);
    auto& root = world.CreateObject("Battle");
    t.battle = &root.AddComponent<Battle>();
    t.battle->gameConfig = &config;
    auto& fader = world.CreateObject("Fader");
    fader.AddComponent<engine::SpriteRenderer>();
    fader.AddComponent<ScreenFader>().BindOverlayToSelf();
    world.CreateObject("DragController").AddComponent<DragController>();
    world.CreateObject("Score").AddComponent<FakeScore>();
    world.CreateObject("SpellCast").AddComponent<FakeSpellCast>();
    auto& fieldObject = world.CreateObject("Battlefield");
    t.field = &fieldObject.AddComponent<Battlefield>();
    for (GameFaction faction : {GameFaction::Hussites, GameFaction::Crusaders})
    {
        world.CreateObject("Slot", &fieldObject).AddComponent<FakeBattlefieldSlot>().faction = faction;
        world.CreateObject("Strength", &fieldObject).AddComponent<FakeStrength>().faction = faction;
        world.CreateObject("Morale", &fieldObject).AddComponent<FakeMorale>().faction = faction;
    }
    world.CreateObject("Result", &fieldObject).AddComponent<FakeResult>();
    world.CreateObject("ButtonFight", &fieldObject).AddComponent<engine::SpriteRenderer>();
    for (auto op : {GameController::GameOperator::Player, GameController::GameOperator::AI})
    {
        auto& row = world.CreateObject("Hand");
        auto& hand = row.AddComponent<BattleHand>();
        hand.gameOperator = op;
        if (op == GameController::GameOperator::Player) t.player = &hand;
        for (int i = 0; i < config.cardsInHand; ++i)
            world.CreateObject("HandSlot", &row).AddComponent<FakeHandSlot>();
    }
}

/// Plays whatever the battle awaits: the player's first card, the fight button, the acknowledgement.
void Act(Table& t)
{
    Battle* battle = Battle::instance.Get();
    if (battle == nullptr) return;
    if (battle->state == BattleState::PlayerTurn)
    {
        for (const auto& slot : t.player->Slots())
            if (ICard* card = slot->SpawnedCard(); card != nullptr && !card->played)
            {
                t.field->BattlefieldSlotPlayer()->ParentDroppedCard(*card);
                return;
            }
    }
    if (t.field->WaitingForFightButton()) t.field->FightButtonDown();
    if (t.field->WaitingForAcknowledgement()) t.field->ResultAcknowledged();
}

struct Session
{
    std::unique_ptr<test_support::HeadlessGame> game;
    Table table;

    bool Start()
    {
        const GameContent* content = GameContent::Shared();
        if (content == nullptr) return false;
        GameController::ResetGameState();
        GameController::GameType = GameController::GameTypeSelection::Skirmish;
        GameController::PlayerFaction = GameFaction::Hussites;
        GameController::enteredBattleLevelIndex = 0;
        auto& scenes = game->scenes();
        scenes.LoadScene("3 Battle");
        game->StepFrames(1);
        return Battle::instance.Get() != nullptr;
    }
};

std::unique_ptr<test_support::HeadlessGame> MakeGame(Table& table)
{
    engine::Log::SetStderrEnabled(false);
    engine::EngineConfig config;
#ifdef CHALICE_CONTENT_DIR
    config.contentDir = CHALICE_CONTENT_DIR;
#endif
    config.seed = 1;
    auto game = std::make_unique<test_support::HeadlessGame>(config);
    game->scenes().Register("3 Battle", [&table](engine::World& world) {
        table = {};
        if (const GameContent* content = GameContent::Shared()) BuildTable(world, content->gameConfig(), table);
    });
    game->scenes().Register("4 Summary", [](engine::World& world) { world.CreateObject("Summary placeholder"); });
    return game;
}

void BM_BattleFrameLogic(benchmark::State& state)
{
    Session s;
    s.game = MakeGame(s.table);
    if (!s.Start())
    {
        state.SkipWithError("the built content folder is not available");
        return;
    }
    for (auto _ : state)
    {
        Battle* battle = Battle::instance.Get();
        if (battle == nullptr || battle->state == BattleState::Leaving)
        {
            state.PauseTiming();
            s.Start();
            state.ResumeTiming();
        }
        Act(s.table);
        s.game->StepFrames(1);
    }
}
BENCHMARK(BM_BattleFrameLogic);

void BM_WholeBattleFastestPlayer(benchmark::State& state)
{
    Session s;
    s.game = MakeGame(s.table);
    double frames = 0;
    for (auto _ : state)
    {
        if (!s.Start())
        {
            state.SkipWithError("the built content folder is not available");
            return;
        }
        while (Battle::instance && Battle::instance->state != BattleState::Leaving)
        {
            Act(s.table);
            s.game->StepFrames(1);
            ++frames;
        }
    }
    state.counters["frames_per_battle"] = frames / double(state.iterations());
}
BENCHMARK(BM_WholeBattleFastestPlayer)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
