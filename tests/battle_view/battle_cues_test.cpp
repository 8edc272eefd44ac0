// What the table tells the player, with the real battle logic: whose turn it is, the strength a
// held card will have, why a spell is greyed, the first battle's walkthrough, and a computer
// opening that waits until the table can be seen.
#include "battle_view/battle_cues.hpp"
#include "battle_view/battle_hand_slot.hpp"
#include "battle_view/battle_scene.hpp"
#include "battle_view/battle_spell_cast.hpp"
#include "battle_view/battle_spell_cast_button.hpp"
#include "battle_view/battlefield_result.hpp"
#include "battle_view/battlefield_slot.hpp"
#include "battle_view/card.hpp"
#include "engine/input/input.hpp"
#include "engine/log/format.hpp"
#include "engine/physics/box_collider_2d.hpp"
#include "engine/render/camera.hpp"
#include "engine/store/settings_store.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_image.hpp"
#include "engine/ui/ui_text.hpp"
#include "game/battle.hpp"
#include "game/battle_logic_components.hpp"
#include "game/battle_walkthrough.hpp"
#include "game/battlefield.hpp"
#include "tests/battle_view/battle_table_fixture.hpp"
#include "tests/support/temp_dir.hpp"
#include "toolkit/screen_fader.hpp"

#include <algorithm>
#include <string>
#include <vector>

namespace battle_view_test {
namespace {

using Faction = GameController::GameFaction;
using SpellType = SpellSO::SpellType;

/// The real battle scene in a Skirmish on level 0, for a side with the given spells.
class RealTable
{
  public:
    explicit RealTable(Faction faction = Faction::Hussites, std::vector<std::int32_t> spells = {},
                       const std::string& dataDir = "", int width = 1280, int height = 720)
    {
        GameController::ResetGameState();
        GameController::GameType = GameController::GameTypeSelection::Skirmish;
        GameController::enteredBattleLevelIndex = 0;
        GameController::PlayerFaction = faction;
        GameController::acquiredSpells = std::move(spells);
        engine::EngineConfig config = TableConfig(width, height);
        config.dataDir = dataDir;
        game = std::make_unique<test_support::HeadlessGame>(config);
        RegisterBattleScene(game->scenes(), RegisterBattleLogicComponents);
        game->scenes().LoadNow(game->scenes().IndexOf(battleSceneName));
        battle = world().FindObjectOfType<Battle>();
        cues = world().FindObjectOfType<BattleCues>(true);
    }

    engine::World& world() { return game->world(); }
    engine::GameObject* Find(const std::string& name)
    {
        for (auto* root : world().Roots())
        {
            if (root->name() == name) return root;
            if (auto* found = root->FindDescendant(name)) return found;
        }
        return nullptr;
    }
    bool Shown(const std::string& name)
    {
        engine::GameObject* object = Find(name);
        return object && object->ActiveInHierarchy();
    }
    std::string TextOf(const std::string& name)
    {
        engine::GameObject* object = Find(name);
        auto* text = object ? object->GetComponent<engine::UiText>() : nullptr;
        return text ? text->text : std::string("<no text " + name + ">");
    }
    engine::Rect ScreenRectOf(const std::string& name) { return engine::RectTransform::Of(*Find(name)).ScreenRect(); }

    engine::Vec2 Screen(engine::Vec3 p) { return engine::Camera::Main(world())->WorldToScreen(p); }
    BattlefieldSlot& Slot(Faction faction)
    {
        for (auto* slot : world().FindObjectsOfType<BattlefieldSlot>())
            if (slot->faction == faction) return *slot;
        throw std::runtime_error("no slot");
    }
    /// A slot's area on screen (x, y top-left).
    engine::Rect SlotRect(Faction faction)
    {
        BattlefieldSlot& slot = Slot(faction);
        const auto* area = slot.gameObject().GetComponent<engine::BoxCollider2D>();
        const engine::Vec3 half{area->size.x * 0.5f * slot.transform().localScale.x,
                                area->size.y * 0.5f * slot.transform().localScale.y, 0.0f};
        const engine::Vec2 a = Screen(slot.transform().Position() - half);
        const engine::Vec2 b = Screen(slot.transform().Position() + half);
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
    }
    std::vector<Card*> PlayerCards()
    {
        std::vector<Card*> cards;
        for (auto* slot : Find("HandPlayer")->GetComponentsInChildren<BattleHandSlot>())
            if (Card* card = slot->SpawnedCardView(); card && !card->played) cards.push_back(card);
        return cards;
    }
    bool ReachPlayerTurn()
    {
        return game->StepUntil([&] { return battle->state == BattleState::PlayerTurn; }, 600);
    }
    /// The player's turn, once the computer's cue has had its time.
    bool SettleInPlayerTurn()
    {
        if (!ReachPlayerTurn()) return false;
        return game->StepUntil([&] { return Shown("TurnCue"); }, 180);
    }
    void Hover(engine::Vec2 at)
    {
        game->subsystems().input->QueuePointerMove(at);
        game->StepFrames(2);
    }
    /// Picks a card up and holds it over the player's slot; Release lets it go.
    void HoldOverPlayerSlot(Card& card)
    {
        const engine::Vec2 from = Screen(card.transform().Position());
        const engine::Vec2 to = Screen(Slot(GameController::PlayerFaction).transform().Position());
        auto* input = game->subsystems().input;
        input->QueuePointerMove(from);
        input->QueuePointerDown(from);
        game->StepFrames(1);
        for (int i = 1; i <= 12; ++i)
        {
            input->QueuePointerMove(from + (to - from) * (static_cast<float>(i) / 12.0f));
            game->StepFrames(1);
        }
        game->StepFrames(3);
        heldAt = to;
        heldFrom = from;
    }
    /// Brings the held card back over its hand slot and lets it go there.
    void PutBack()
    {
        auto* input = game->subsystems().input;
        for (int i = 1; i <= 12; ++i)
        {
            input->QueuePointerMove(heldAt + (heldFrom - heldAt) * (static_cast<float>(i) / 12.0f));
            game->StepFrames(1);
        }
        input->QueuePointerUp(heldFrom);
        game->StepSeconds(0.4);
    }
    void DropHeld()
    {
        game->subsystems().input->QueuePointerUp(heldAt);
        game->StepFrames(2);
    }

    std::unique_ptr<test_support::HeadlessGame> game;
    Battle* battle = nullptr;
    BattleCues* cues = nullptr;
    engine::Vec2 heldAt{0.0f};
    engine::Vec2 heldFrom{0.0f};
};

bool Overlap(const engine::Rect& a, const engine::Rect& b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The computer opens every battle, and it does so where the player can see it: while the fader
// still covers any of the table, its slot stays empty and nothing is decided; its cue is up from
// the first visible frame, and the player's cue follows only after the computer's card lies there.
TEST(BattleCues, TheComputersOpeningWaitsForTheTableToBeVisible)
{
    RealTable table;
    ASSERT_NE(table.battle, nullptr);
    auto* fader = table.world().FindObjectOfType<ScreenFader>(true);
    ASSERT_NE(fader, nullptr);
    const Faction ai = GameController::AIFaction();
    int coveredFrames = 0;
    bool sawComputerCueBeforeItsCard = false;
    for (int frame = 0; frame < 240 && table.battle->state != BattleState::PlayerTurn; ++frame)
    {
        table.game->StepFrames(1);
        const bool covered = fader->overlay.Enabled() && fader->overlay.Color().a > 0.0f;
        if (covered)
        {
            ++coveredFrames;
            EXPECT_EQ(table.Slot(ai).DroppedCard(), nullptr) << "frame " << frame;
            EXPECT_EQ(table.battle->Stepper().State(), BattleState::Init) << "frame " << frame;
        }
        if (table.Slot(ai).DroppedCard() == nullptr && table.Shown("ComputerCue")) sawComputerCueBeforeItsCard = true;
        EXPECT_FALSE(table.Shown("TurnCue")) << "frame " << frame;
    }
    EXPECT_GT(coveredFrames, 10) << "the fade-in ran";
    ASSERT_EQ(table.battle->state, BattleState::PlayerTurn);
    EXPECT_NE(table.Slot(ai).DroppedCard(), nullptr);
    EXPECT_TRUE(sawComputerCueBeforeItsCard);
    EXPECT_EQ(table.TextOf("ComputerCue Text"), "Počítač hraje…");
    EXPECT_TRUE(table.Shown("ComputerCue"));
    ASSERT_TRUE(table.game->StepUntil([&] { return table.Shown("TurnCue"); }, 120));
    EXPECT_FALSE(table.Shown("ComputerCue"));
}

// The player's cue stands by the player's own lit slot, on either side, without covering it; it
// goes once the card is down.
TEST(BattleCues, TheTurnCueStandsByThePlayersSlot)
{
    for (Faction side : {Faction::Hussites, Faction::Crusaders})
    {
        for (auto [width, height] : {std::pair{1280, 720}, std::pair{800, 450}})
        {
            SCOPED_TRACE(ToText(side) + " " + std::to_string(width));
            RealTable table(side, {}, "", width, height);
            ASSERT_TRUE(table.SettleInPlayerTurn());
            EXPECT_EQ(table.TextOf("TurnCue Text"), "Tvůj tah: přetáhni kartu sem");
            const engine::Rect cue = table.ScreenRectOf("TurnCue");
            const engine::Rect slot = table.SlotRect(side);
            const float cueMiddle = cue.x + cue.width * 0.5f;
            EXPECT_NEAR(cueMiddle, slot.x + slot.width * 0.5f, 2.0f);
            EXPECT_FALSE(Overlap(cue, slot));
            EXPECT_FALSE(Overlap(cue, table.SlotRect(GameController::AIFaction())));
            EXPECT_LT(cue.y - (slot.y + slot.height), slot.height * 0.5f) << "close below the slot";
            EXPECT_LE(cue.x + cue.width, static_cast<float>(width));
            EXPECT_GE(cue.x, 0.0f);

            Card* card = table.PlayerCards().front();
            table.HoldOverPlayerSlot(*card);
            table.DropHeld();
            EXPECT_TRUE(card->played);
            EXPECT_FALSE(table.Shown("TurnCue"));
        }
    }
}

// Held over the slot, each card of the hand shows the strength it will fight with against the
// computer's face-down card: the value on the card for the attack type on that card's back. The
// card stays face down, a card held elsewhere shows nothing, and a card put back clears it.
TEST(BattleCues, AHeldCardShowsItsStrengthAgainstTheOpponent)
{
    RealTable table;
    ASSERT_TRUE(table.SettleInPlayerTurn());
    ICard* opponent = table.Slot(GameController::AIFaction()).DroppedCard();
    ASSERT_NE(opponent, nullptr);
    ASSERT_EQ(opponent->CurrentFacing(), Facing::Back);
    const CardSO& against = *opponent->CardDef();
    const bool melee = against.attackType == CardSO::AttackType::Melee;

    const std::vector<Card*> cards = table.PlayerCards();
    ASSERT_EQ(cards.size(), 7u);
    for (Card* card : cards)
    {
        SCOPED_TRACE(card->CardDef()->unitName);
        const int expected = melee ? card->CardDef()->melee : card->CardDef()->rangedOrCavalry;
        table.HoldOverPlayerSlot(*card);
        ASSERT_TRUE(table.Shown("StrengthCue"));
        EXPECT_EQ(table.TextOf("StrengthCue Text"),
                  engine::Format("Síla {0} proti {1}", expected, melee ? "pěšákům" : "střelcům a jezdcům"));
        EXPECT_FALSE(table.Shown("TurnCue"));
        EXPECT_EQ(opponent->CurrentFacing(), Facing::Back);
        // The plate holds its whole text.
        const engine::Rect plate = table.ScreenRectOf("StrengthCue");
        auto* text = table.Find("StrengthCue Text")->GetComponent<engine::UiText>();
        auto* canvas = text->gameObject().GetComponentInParent<engine::Canvas>();
        EXPECT_LE(text->PreferredSize().x * canvas->ScaleFactor(), plate.width);
        table.PutBack();
        EXPECT_FALSE(card->played);
        EXPECT_FALSE(table.Shown("StrengthCue"));
    }

    // Picked up but held over the table, not the slot.
    Card* card = cards.front();
    const engine::Vec2 from = table.Screen(card->transform().Position());
    auto* input = table.game->subsystems().input;
    input->QueuePointerMove(from);
    input->QueuePointerDown(from);
    table.game->StepFrames(1);
    input->QueuePointerMove(from + engine::Vec2{0.0f, -60.0f});
    table.game->StepFrames(3);
    EXPECT_FALSE(table.Shown("StrengthCue"));
    input->QueuePointerUp(from);
    table.game->StepFrames(2);
}

// A spell the rules do not allow in this turn is greyed, and its hint says why; an allowed one
// shows only its description. The hints stand clear of both battlefield slots at both sizes.
TEST(BattleCues, AGreyedSpellSaysWhyAndItsHintLeavesTheCardsFree)
{
    struct Case
    {
        const char* button;
        const char* hint;
        bool greyed;
    };
    // The first turn is the computer's opening, so Scout makes sense and Tactics does not.
    const Case cases[] = {
        {"Spell scout", "Hint scout Text", false},
        {"Spell tactics", "Hint tactics Text", true},
        {"Spell defense", "Hint defense Text", false},
        {"Spell war_cry", "Hint war_cry Text", false},
    };
    for (auto [width, height] : {std::pair{1280, 720}, std::pair{800, 450}})
    {
        RealTable table(Faction::Hussites, {0, 1, 2, 3}, "", width, height);
        ASSERT_TRUE(table.SettleInPlayerTurn());
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.button) + " " + std::to_string(width));
            auto* spellButton = table.Find(c.button)->GetComponent<BattleSpellCastButton>();
            const engine::Rect buttonRect = table.ScreenRectOf(c.button);
            table.Hover({buttonRect.x + buttonRect.width * 0.5f, buttonRect.y + buttonRect.height * 0.5f});
            ASSERT_TRUE(spellButton->hintPanel->ActiveInHierarchy());
            const std::string text = table.TextOf(c.hint);
            EXPECT_EQ(text.rfind(spellButton->SpellDef()->FullDescription(), 0), 0u) << text;
            const bool saysWhy =
                !spellButton->unavailableHint.empty() && text.find(spellButton->unavailableHint) != std::string::npos;
            EXPECT_EQ(saysWhy, c.greyed) << text;
            EXPECT_EQ(spellButton->button->interactable, !c.greyed);
            const engine::Rect hint = engine::RectTransform::Of(*spellButton->hintPanel.Get()).ScreenRect();
            for (Faction side : {Faction::Hussites, Faction::Crusaders})
                EXPECT_FALSE(Overlap(hint, table.SlotRect(side))) << ToText(side);
            table.Hover({static_cast<float>(width) * 0.5f, static_cast<float>(height) * 0.5f});
        }
    }
}

// A Skirmish without spells shows no panel of empty sockets; one spell brings the panel back.
TEST(BattleCues, ThePanelOfSocketsShowsOnlyWithSpells)
{
    struct Case
    {
        std::vector<std::int32_t> spells;
        bool panelShown;
    };
    for (const Case& c : {Case{{}, false}, Case{{1}, true}, Case{{0, 1, 2, 3}, true}})
    {
        SCOPED_TRACE(c.spells.size());
        RealTable table(Faction::Crusaders, c.spells);
        ASSERT_TRUE(table.ReachPlayerTurn());
        auto* panel = table.Find("SpellWrapper")->GetComponent<engine::UiImage>();
        EXPECT_EQ(panel->enabled(), c.panelShown);
    }
}

// The first battle in a data folder walks the player through the first duel, page by page, with
// the fight and result buttons named; the second battle in the same folder does not.
TEST(BattleCues, TheWalkthroughIsShownOncePerDataFolder)
{
    test_support::TempDir data;
    {
        RealTable table(Faction::Hussites, {}, data.Path().string());
        ASSERT_TRUE(table.SettleInPlayerTurn());
        ASSERT_TRUE(table.cues->WalkthroughActive());
        EXPECT_TRUE(table.Shown("Walkthrough"));
        EXPECT_EQ(table.cues->WalkthroughPage(), 0);
        EXPECT_EQ(table.TextOf("Walkthrough Text"), table.cues->walkthroughPages[0]);
        // The page leaves the battlefield free.
        for (Faction side : {Faction::Hussites, Faction::Crusaders})
            EXPECT_FALSE(Overlap(table.ScreenRectOf("Walkthrough"), table.SlotRect(side)));

        Card* card = table.PlayerCards().front();
        table.HoldOverPlayerSlot(*card);
        table.DropHeld();
        auto* battlefield = table.world().FindObjectOfType<Battlefield>();
        ASSERT_TRUE(table.game->StepUntil([&] { return battlefield->WaitingForFightButton(); }, 600));
        table.game->StepSeconds(0.3);
        EXPECT_EQ(table.cues->WalkthroughPage(), 1);
        EXPECT_EQ(table.TextOf("Walkthrough Text"), table.cues->walkthroughPages[1]);
        engine::GameObject* fight = table.Find("ButtonFight");
        auto* fightLabel = fight->FindDescendant("Label")->FindDescendant("Text")->GetComponent<engine::TextMesh>();
        EXPECT_TRUE(fightLabel->gameObject().ActiveInHierarchy());
        EXPECT_EQ(fightLabel->text, "Bojuj!");
        table.game->Click(table.Screen(fight->transform().Position()));
        ASSERT_TRUE(table.game->StepUntil([&] { return battlefield->WaitingForAcknowledgement(); }, 1200));
        table.game->StepSeconds(0.5);
        EXPECT_EQ(table.cues->WalkthroughPage(), 2);
        auto* result = table.world().FindObjectOfType<BattlefieldResult>();
        auto* goOn = result->VisualPlayerButton()->FindDescendant("Label")->FindDescendant("Text");
        EXPECT_TRUE(goOn->ActiveInHierarchy());
        EXPECT_EQ(goOn->GetComponent<engine::TextMesh>()->text, "Dál");
        EXPECT_FALSE(engine::SettingsStore::Current()->Has(battleWalkthroughSeenKey)) << "not before its end";
        table.game->Click(table.Screen(result->VisualPlayerButton()->transform().Position()));
        ASSERT_TRUE(table.ReachPlayerTurn());
        EXPECT_FALSE(table.Shown("Walkthrough"));
        EXPECT_TRUE(engine::SettingsStore::Current()->Has(battleWalkthroughSeenKey));

        // The player opens this turn: there is no card to measure against yet.
        table.game->StepSeconds(1.0);
        table.HoldOverPlayerSlot(*table.PlayerCards().front());
        EXPECT_FALSE(table.Shown("StrengthCue"));
        table.PutBack();
    }
    RealTable again(Faction::Hussites, {}, data.Path().string());
    ASSERT_TRUE(again.SettleInPlayerTurn());
    EXPECT_FALSE(again.cues->WalkthroughActive());
    EXPECT_FALSE(again.Shown("Walkthrough"));
}

} // namespace
} // namespace battle_view_test
