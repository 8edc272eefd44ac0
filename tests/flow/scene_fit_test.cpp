// Every game scene on a tall, a wide and an exact 16:9 window: its pieces are drawn where the 16:9
// window draws them, scaled into the fitted frame, and they answer presses and drags there.
// With CHALICE_SHOTS naming a folder, each moment is also saved as a picture.
#include "battle_view/battle_hand_slot.hpp"
#include "battle_view/card.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "game/battle.hpp"
#include "tests/flow/flow_fixture.hpp"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

using flow_test::FlowRun;

namespace {

// Walks the whole game on three window sizes and checks that its pieces keep their place inside
// the fitted 16:9 frame. A Tour plays the menus and a real battle, and at each moment notes where
// pieces are drawn, measured in frame widths so that windows of different size can be compared.
// Walk returns these notes in playing order, and the test compares the tall and wide lists with
// the 1280x720 list index by index. A moment added to the tour is therefore compared on all three
// windows without further work.
struct Window
{
    const char* name;
    int width;
    int height;
};

/// The 16:9 frame fitted into the window, in window pixels.
engine::Rect FittedFrame(const Window& window)
{
    const float w = static_cast<float>(window.width);
    const float h = static_cast<float>(window.height);
    // The narrower limit wins. An 800x900 window gives min(800, 1600) = 800, so the frame is
    // 800x450 with strips of 225 above and below. A 1600x600 window gives min(1600, 1066.7), so
    // the frame is about 1066.7x600 with strips of about 266.7 at the sides.
    const float frameWidth = std::min(w, h * 16.0f / 9.0f);
    const float frameHeight = frameWidth * 9.0f / 16.0f;
    return {(w - frameWidth) / 2.0f, (h - frameHeight) / 2.0f, frameWidth, frameHeight};
}

/// Where an object is drawn: a UI object's rectangle, or the window rectangle around the first
/// picture at or under a world object.
engine::Rect DrawnRect(engine::World& world, engine::GameObject& object)
{
    if (object.GetComponent<engine::RectTransform>() != nullptr) return engine::RectTransform::Of(object).ScreenRect();
    auto* sprite = object.GetComponentInChildren<engine::SpriteRenderer>();
    const engine::Camera* camera = engine::Camera::Main(world);
    // Without a picture or a camera the result is an empty rectangle, which the test later rejects
    // through its check for a width above zero.
    if (sprite == nullptr || camera == nullptr) return {};
    // Starting far outside any window makes the first corner replace both bounds. Taking the
    // minimum and maximum over all corners also gives the right box for a rotated picture.
    engine::Vec2 low(1e9f);
    engine::Vec2 high(-1e9f);
    for (const engine::Vec3& corner : sprite->WorldCorners())
    {
        const engine::Vec2 p = camera->WorldToScreen(corner);
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
    return {low.x, low.y, high.x - low.x, high.y - low.y};
}

// Both axes are divided by the frame's width, which keeps proportions intact: x runs from 0 to 1
// and y from 0 to 9/16 = 0.5625.
struct Piece
{
    std::string name;
    engine::Rect inFrame; // in widths of the frame, from the frame's top-left corner
};

/// Walks through every scene and panel on one window, noting where the key pieces are drawn;
/// every press and drag on the way is made where the piece is drawn and must do its work.
class Tour
{
  public:
    explicit Tour(const Window& window) : window_(window), frame_(FittedFrame(window)) {}

    std::vector<Piece> pieces;

    // The centre of the frame shows why the notes compare. At 1280x720 it is (640/1280, 360/1280)
    // = (0.5, 0.28125), and at 800x900 it is (400/800, (450 - 225)/800), the same pair. A missing
    // object ends only this call, not the tour, so the list comes out shorter and the caller has
    // to check for fatal failures.
    void Note(FlowRun& run, const std::string& moment, engine::GameObject* object, const std::string& name)
    {
        ASSERT_NE(object, nullptr) << name << " is not shown at " << moment;
        const engine::Rect r = DrawnRect(run.game->world(), *object);
        const float unit = frame_.width;
        pieces.push_back(
            {moment + "/" + name, {(r.x - frame_.x) / unit, (r.y - frame_.y) / unit, r.width / unit, r.height / unit}});
    }
    void Note(FlowRun& run, const std::string& moment, std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            Note(run, moment, run.Find(name), name);
        Shot(run, moment);
    }
    // Does nothing unless CHALICE_SHOTS is set. The window size is part of the file name, so the
    // three walks do not overwrite one another's pictures.
    void Shot(FlowRun& run, const std::string& moment)
    {
        const char* folder = std::getenv("CHALICE_SHOTS");
        if (folder == nullptr) return;
        std::filesystem::create_directories(folder);
        run.game->SaveFrame(std::string(folder) + "/" + moment + "_" + std::to_string(window_.width) + "x" +
                            std::to_string(window_.height) + ".png");
    }

    void Menus(const std::filesystem::path& data)
    {
        FlowRun run(data, window_.width, window_.height);
        run.Start("0 Startup");
        run.game->StepFrames(60);
        Note(run, "startup", run.Find("Logo"), "Logo");
        Shot(run, "startup");
        run.game->Click({frame_.x + frame_.width / 2.0f, frame_.y + frame_.height / 2.0f});
        ASSERT_TRUE(run.game->StepUntil([&] { return run.Scene() == "1 Home"; }, 120));
        run.Settle();
        Note(run, "home", {"Background", "NewCampaignButton", "SkirmishButton", "TutorialButton"});

        run.Press("TutorialButton");
        ASSERT_TRUE(run.Shown("Tutorial"));
        Note(run, "tutorial", {"Page", "PageTitle", "NextButton", "MenuButton"});
        run.Press("MenuButton");
        ASSERT_TRUE(run.Shown("MainMenu"));

        run.Press("NewCampaignButton");
        ASSERT_TRUE(run.Shown("FactionSelect"));
        Note(run, "faction", {"Title", "HussitesButton", "CrusadersButton", "MenuButton"});
        run.PressAndSettle("HussitesButton");
        ASSERT_EQ(run.Scene(), "2 Campaign");
        engine::GameObject* levels = run.Find("LevelButtons");
        ASSERT_NE(levels, nullptr);
        Note(run, "map", levels->Child(0), "Level1");
        Note(run, "map", levels->Child(1), "Level2");
        Note(run, "map", {"Background", "MenuButton"});

        run.game->Click(run.CenterOf(*levels->Child(0)));
        run.Settle();
        ASSERT_EQ(run.Scene(), "4 Summary");
        Note(run, "summary", {"Headline", "FactionVisual", "CampaignContinueButton"});
        run.PressAndSettle("CampaignContinueButton");
        ASSERT_EQ(run.Scene(), "2 Campaign");
        engine::GameObject* spells = run.Find("SpellButtons");
        ASSERT_NE(spells, nullptr);
        Note(run, "spells", spells->Child(0), "Spell1");
        Note(run, "spells", spells->Child(2), "Spell3");
        Note(run, "spells", {"Panel"});
        run.game->Click(run.CenterOf(*spells->Child(2)));
        ASSERT_TRUE(run.game->StepUntil([&] { return run.Shown("SavingProgressIndicator"); }, 120));
        run.game->StepFrames(40);
        Note(run, "saving", run.Find("SavingProgressIndicator")->FindChild("Visual"), "Visual");
        Shot(run, "saving");
        run.Settle();
        ASSERT_FALSE(run.Shown("SpellSelect"));
        // The next run opens the same folder while this one still exists, so the progress has to
        // be flushed first. From here on only the new run may be driven, because its constructor
        // resets the statics both share.
        if (auto* settings = engine::SettingsStore::Current()) settings->Flush();

        FlowRun again(data, window_.width, window_.height);
        again.Start("1 Home");
        Note(again, "home_continue", {"ContinueButton", "NewCampaignButton"});
        again.Press("NewCampaignButton");
        ASSERT_TRUE(again.Shown("NewCampaignConfirmation"));
        Note(again, "wipe_question", {"Question", "ConfirmButton", "CancelButton"});
        again.Press("CancelButton");
        EXPECT_FALSE(again.Shown("NewCampaignConfirmation"));
    }

    void Battle(const std::filesystem::path& data)
    {
        FlowRun run(data, window_.width, window_.height, true);
        run.Start("1 Home");
        run.Press("SkirmishButton");
        // Has to come after the FlowRun constructor, which resets the game state, and before the
        // faction press, which loads the battle that reads it.
        GameController::acquiredSpells = {0, 1, 2, 3}; // the spell panel shows what the player owns
        run.PressAndSettle("HussitesButton");
        ASSERT_EQ(run.Scene(), "3 Battle");
        engine::World& world = run.game->world();
        auto* battle = world.FindObjectOfType<::Battle>();
        ASSERT_NE(battle, nullptr);
        ASSERT_TRUE(run.game->StepUntil([&] { return battle->state == BattleState::PlayerTurn; }, 1200));
        run.game->StepSeconds(1.3);
        const auto slots = run.Find("HandPlayer")->GetComponentsInChildren<BattleHandSlot>();
        // Guards the reads of the first two slots below.
        ASSERT_GE(slots.size(), 2u);
        Card* card = slots[0]->SpawnedCardView();
        ASSERT_NE(card, nullptr);
        Note(run, "battle", &card->gameObject(), "Card1");
        Note(run, "battle", &slots[1]->SpawnedCardView()->gameObject(), "Card2");
        Note(run, "battle",
             {"BattlefieldSlotHussites", "BattlefieldSlotCrusaders", "Score", "Spell defense", "Spell war_cry"});

        run.Press("Spell defense");
        run.game->StepFrames(10);
        EXPECT_FALSE(run.Shown("Spell defense")) << "a cast spell leaves the panel";

        engine::GameObject* slot = run.Find("BattlefieldSlotHussites");
        // Counted just before the drag, so that exactly one card must have left the hand. Together
        // with the played flag this proves that the drop landed on the slot, not merely that the
        // card moved.
        const std::size_t before = battle->PlayerHand()->cards.size();
        run.game->Drag(DrawnRect(world, card->gameObject()).Center(), DrawnRect(world, *slot).Center(), 30, 10);
        EXPECT_TRUE(card->played);
        EXPECT_EQ(battle->PlayerHand()->cards.size(), before - 1);
        Shot(run, "battle_card_played");
    }

  private:
    Window window_;
    engine::Rect frame_;
};

// One tour collects both halves, so its list always has the menu pieces first and the battle
// pieces after them. Each half gets its own folder, which keeps the campaign saved in the menus
// away from the battle run.
std::vector<Piece> Walk(const Window& window)
{
    SCOPED_TRACE(window.name);
    Tour tour(window);
    {
        test_support::TempDir data;
        tour.Menus(data.Path());
    }
    {
        test_support::TempDir data;
        tour.Battle(data.Path());
    }
    return tour.pieces;
}

TEST(SceneFit, EveryScenesPiecesSitInTheFittedFrameAsOnA16By9WindowAndAnswerThere)
{
    // At 1280x720 the fitted frame is the whole window, with no strips, so these positions serve
    // as the reference for the other two.
    const std::vector<Piece> design = Walk({"exact", 1280, 720});
    // A failed assertion inside Walk or the tour returns only from its own function. This check
    // stops the test before it compares incomplete lists.
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    for (const Window& window : {Window{"tall", 800, 900}, Window{"wide", 1600, 600}})
    {
        SCOPED_TRACE(window.name);
        const std::vector<Piece> shown = Walk(window);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        // The loop indexes both lists with one counter, so their lengths must match first; the
        // name check inside then catches a different order.
        ASSERT_EQ(shown.size(), design.size());
        // One window pixel in frame widths: 1/800 = 0.00125 on the tall window and about 0.00094
        // on the wide one. Positions and sizes may differ by two such pixels, which leaves room
        // for rounding but not for a piece placed by the window instead of the frame.
        const float pixel = 1.0f / FittedFrame(window).width;
        for (std::size_t i = 0; i < shown.size(); ++i)
        {
            const Piece& s = shown[i];
            const Piece& d = design[i];
            SCOPED_TRACE(s.name);
            ASSERT_EQ(s.name, d.name);
            EXPECT_NEAR(s.inFrame.x, d.inFrame.x, 2.0f * pixel);
            EXPECT_NEAR(s.inFrame.y, d.inFrame.y, 2.0f * pixel);
            EXPECT_NEAR(s.inFrame.width, d.inFrame.width, 2.0f * pixel);
            EXPECT_NEAR(s.inFrame.height, d.inFrame.height, 2.0f * pixel);
            // Inside the frame, clear of the strips.
            EXPECT_GE(s.inFrame.x, -pixel);
            EXPECT_GE(s.inFrame.y, -pixel);
            EXPECT_LE(s.inFrame.x + s.inFrame.width, 1.0f + pixel);
            // The lower edge of the frame lies at 0.5625 and not at 1, because heights are
            // measured in frame widths too.
            EXPECT_LE(s.inFrame.y + s.inFrame.height, 9.0f / 16.0f + pixel);
            EXPECT_GT(s.inFrame.width, 0.0f);
        }
    }
}

} // namespace
