#pragma once
// The battle layout built in a headless game, with small stand-ins for the battle logic (Battle,
// Battlefield, BattleHand) that record what the table's pieces ask of them.
#include "battle_view/battle_assets.hpp"
#include "battle_view/battle_hand_slot.hpp"
#include "battle_view/battle_scene.hpp"
#include "battle_view/battle_view_components.hpp"
#include "battle_view/battlefield_slot.hpp"
#include "battle_view/card.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/component_registry.hpp"
#include "engine/core/world.hpp"
#include "engine/render/camera.hpp"
#include "engine/scene/field_reader.hpp"
#include "engine/scene/object_builder.hpp"
#include "game/game_content.hpp"
#include "game/hand.hpp"
#include "tests/support/headless_game.hpp"
#include "toolkit/sound_database_so.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace battle_view_test {

// Records calls in the order they arrive and decides nothing, so a test can check exactly what the
// pieces asked for. No fight is worked out and no turn follows.
class FakeBattlefield : public IBattlefield
{
  public:
    std::vector<GameController::GameFaction> drops;
    std::vector<SpellSO::SpellType> activated;
    int fightPresses = 0;
    int acknowledgements = 0;

    void CardDroppedInOneOfSlots(GameController::GameFaction faction) override { drops.push_back(faction); }
    // Besides recording the spell, this lights the indicator on the player's slot, because tests
    // check that the indicator shows. Without a matching slot the spell is still recorded.
    void ActivateNonInstantSpell(const SpellSO& spellDef) override
    {
        activated.push_back(spellDef.spellType);
        if (auto* slot = BattlefieldSlotPlayer()) slot->ShowActivatedSpellIndicator(spellDef);
    }
    void FightButtonDown() override { ++fightPresses; }
    void ResultAcknowledged() override { ++acknowledgements; }
    // Searches on each call and stores nothing, so a test may change PlayerFaction midway and get
    // the right slot. The result is null when no slot has that faction.
    IBattlefieldSlot* Slot(GameController::GameFaction faction) const
    {
        for (auto* slot : gameObject().GetComponentsInChildren<IBattlefieldSlot>(true))
            if (slot->faction == faction) return slot;
        return nullptr;
    }
    IBattlefieldSlot* BattlefieldSlotPlayer() const override { return Slot(GameController::PlayerFaction); }
    IBattlefieldSlot* BattlefieldSlotAI() const override { return Slot(GameController::AIFaction()); }
};

// Has no behaviour of its own. It carries the inherited gameOperator, which is read from the
// layout and tells FakeBattle which hand to deal here.
class FakeBattleHand : public IBattleHand
{
};

/// Deals both hands into the hand slots when it starts, like the battle does, and otherwise only
/// holds the state the pieces read.
class FakeBattle : public IBattle
{
  public:
    BattleState state = BattleState::Init;
    mutable Hand playerHand;
    mutable Hand aiHand;
    int forcedOpenings = 0;
    /// What CanCastSpell answers; the spells CastSpell took.
    bool castable = true;
    std::vector<SpellSO::SpellType> cast;
    // Start reads this once, so clearing it has an effect only before the first frame.
    bool deal = true;

    BattleState State() const override { return state; }
    const Hand* PlayerHand() const override { return &playerHand; }
    const Hand* AIHand() const override { return &aiHand; }
    bool CanCastSpell(SpellSO::SpellType) const override { return castable; }
    bool CastSpell(SpellSO::SpellType spell) override
    {
        if (castable) cast.push_back(spell);
        return castable;
    }
    engine::AudioSource* AudioSource() const override { return gameObject().GetComponent<engine::AudioSource>(); }
    SoundDatabaseSO* SoundDatabase() override { return sounds ? &*sounds : nullptr; }
    void ForceAIToOpenTurnInstadOfPlayer() override { ++forcedOpenings; }
    void InstaWin() override { ++instaWins; }
    void InstaLoose() override { ++instaLosses; }

    int instaWins = 0;
    int instaLosses = 0;

  protected:
    // The sounds are loaded in Awake so that they are there before Start deals cards that play
    // them.
    void Awake() override { sounds = SoundDatabaseSO::Load("sound_database.json"); }
    void Start() override
    {
        const GameContent* content = GameContent::Shared();
        // With dealing switched off or no content loaded, both hands stay empty and no card is
        // made. This isn't reported as a failure.
        if (!deal || !content) return;
        const GameConfigSO& config = content->gameConfig();
        playerHand = Hand(config, GameController::PlayerFaction);
        aiHand = Hand(config, GameController::AIFaction());
        std::string error;
        cardTemplate = engine::ObjectTemplate::Load(config.cardTemplate, error);
        ASSERT_TRUE(cardTemplate) << error;
        for (auto* hand : world().FindObjectsOfType<IBattleHand>())
        {
            // A reference, not a copy: the slots get the definitions held by the same hand that
            // PlayerHand or AIHand returns.
            const Hand& cards = hand->gameOperator == GameController::GameOperator::Player ? playerHand : aiHand;
            auto slots = hand->gameObject().GetComponentsInChildren<IBattleHandSlot>();
            // Stops at the shorter of the two lists: 7 slots and 5 cards fill slots 0 to 4 and
            // leave the last two empty. The index goes along with each card.
            for (std::size_t i = 0; i < slots.size() && i < cards.cards.size(); ++i)
                slots[i]->SpawnCard(*cardTemplate, *cards.cards[i], static_cast<int>(i));
        }
    }

  private:
    std::optional<engine::ObjectTemplate> cardTemplate;
    std::optional<SoundDatabaseSO> sounds;
};

// Must run before the layout is built, since the layout finds its components by these names.
inline void RegisterFakeLogic(engine::World& world)
{
    auto& types = world.componentTypes();
    types.Register<FakeBattle>("Battle", [](FakeBattle&, engine::FieldReader& f) {
        std::string text;
        int level = 0;
        f.Read("simulatedGameType", text);
        f.Read("simulatedLevel", level);
        f.Read("simulatedFaction", text);
        f.Read("simulatedAcquiredSpells", text);
    });
    types.Register<FakeBattlefield>("Battlefield");
    types.Register<FakeBattleHand>("BattleHand", [](FakeBattleHand& c, engine::FieldReader& f) {
        f.ReadEnum("gameOperator", c.gameOperator,
                   {{"Player", GameController::GameOperator::Player}, {"AI", GameController::GameOperator::AI}});
    });
}

inline engine::EngineConfig TableConfig(int width = 1280, int height = 720)
{
    engine::EngineConfig config = test_support::SizedConfig(width, height);
    config.contentDir = CHALICE_CONTENT_DIR;
    // A fixed seed makes the deal the same on each run. The test of names on a small window counts
    // on the cards this seed deals.
    config.seed = 7;
    return config;
}

/// The battle scene as the game registers it, with the stand-in logic, for a Hussite player.
class BattleTable : public ::testing::Test
{
  protected:
    void SetUp() override { Open(); }

    // Can be called again within a test to get another window size. Each call replaces the game,
    // so pointers and references into the earlier world must not be used afterwards.
    void Open(int width = 1280, int height = 720, bool deal = true)
    {
        GameController::ResetGameState();
        GameController::PlayerFaction = GameController::GameFaction::Hussites;
        GameController::acquiredSpells = {0, 1, 2, 3};
        GameController::CurrentTurnOpenedBy.reset();
        game = std::make_unique<test_support::HeadlessGame>(TableConfig(width, height));
        dealOnStart = deal;
        RegisterBattleScene(game->scenes(), RegisterFakeLogic);
        game->scenes().LoadNow(game->scenes().IndexOf(battleSceneName));
        if (!dealOnStart)
            if (auto* fake = battle()) fake->deal = false;
        game->StepFrames(1);
    }

    engine::World& world() { return game->world(); }
    FakeBattle* battle() { return world().FindObjectOfType<FakeBattle>(true); }
    FakeBattlefield* battlefield() { return world().FindObjectOfType<FakeBattlefield>(true); }
    engine::AudioSource& battleAudio() { return *battle()->AudioSource(); }
    SoundDatabaseSO& sounds() { return *BattleAssets::Sounds(world()); }

    // Tries the world's own lookup first and then searches below each root, stopping at the first
    // match. Names should therefore be unique among the objects a test asks for.
    template <class T> T& Named(const std::string& name)
    {
        engine::GameObject* object = world().Find(name);
        if (!object)
            for (auto* root : world().Roots())
                if ((object = root->FindDescendant(name))) break;
        EXPECT_NE(object, nullptr) << name;
        T* component = object ? object->GetComponent<T>() : nullptr;
        EXPECT_NE(component, nullptr) << name;
        return *component;
    }

    // The list is put together anew on each call, and a missing hand gives an empty one. The
    // position in the list is the slot number the tests use.
    std::vector<BattleHandSlot*> HandSlots(const std::string& hand)
    {
        auto* root = world().Find(hand);
        return root ? root->GetComponentsInChildren<BattleHandSlot>() : std::vector<BattleHandSlot*>{};
    }

    engine::Vec2 ScreenOf(engine::Vec3 worldPoint) { return engine::Camera::Main(world())->WorldToScreen(worldPoint); }

    std::unique_ptr<test_support::HeadlessGame> game;
    bool dealOnStart = true;
};

} // namespace battle_view_test
