/*
 * Checks how queued pointer input turns into hover, press, click, drag and drop events and into
 * the look of buttons. The PointerEvents fixture builds a headless 1920 by 1080 engine with one
 * canvas, and its pointer helpers queue one input and step one frame, so the event system has
 * reacted before the next assertion runs. Recording components and click handlers write into logs
 * and counters that belong to the test body, which compares them after a step. Boxes are placed in
 * screen pixels from the top-left, so pointer positions can be read directly against box edges.
 */
#include "engine/core/engine.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_button.hpp"
#include "engine/ui/ui_image.hpp"
#include "tests/support/headless_engine.hpp"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

using namespace engine;
using test_support::HeadlessEngine;

namespace {

using EventLog = std::vector<std::string>;

/// Writes every pointer event it receives into a log, as "<event> <object name>".
class Recorder : public Component,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler,
                 public IDropHandler
{
  public:
    // Keeps only a reference, so the vector must stay alive for as long as events can reach this
    // component.
    explicit Recorder(EventLog& log) : log_(log) {}

    void OnPointerEnter(PointerEventData&) override { Write("enter"); }
    void OnPointerExit(PointerEventData&) override { Write("exit"); }
    void OnPointerDown(PointerEventData&) override { Write("down"); }
    void OnPointerUp(PointerEventData&) override { Write("up"); }
    void OnPointerClick(PointerEventData&) override { Write("click"); }
    void OnBeginDrag(PointerEventData& data) override
    {
        Write("begin-drag");
        // The press position is where the button went down, not where the drag was recognised: a
        // press at (300, 300) that passes the threshold at (330, 300) still stores (300, 300).
        dragStart = data.pressPosition;
    }
    void OnDrag(PointerEventData& data) override
    {
        Write("drag");
        lastDrag = data.position;
    }
    void OnEndDrag(PointerEventData&) override { Write("end-drag"); }
    void OnDrop(PointerEventData&) override { Write("drop"); }

    Vec2 dragStart{0.0f};
    Vec2 lastDrag{0.0f};

  private:
    // Adding the object's name lets several recorders share one log, which then also proves the
    // order of events between objects.
    void Write(const char* what) { log_.push_back(std::string(what) + " " + gameObject().name()); }
    EventLog& log_;
};

/// Only receives enter and exit.
class HoverOnly : public Component, public IPointerEnterHandler, public IPointerExitHandler
{
  public:
    explicit HoverOnly(EventLog& log) : log_(log) {}
    void OnPointerEnter(PointerEventData&) override { log_.push_back("enter " + gameObject().name()); }
    void OnPointerExit(PointerEventData&) override { log_.push_back("exit " + gameObject().name()); }

  private:
    EventLog& log_;
};

class PointerEvents : public ::testing::Test
{
  protected:
    PointerEvents()
        : input(engine.engine().AddSubsystem<Input>()), events(engine.engine().AddSubsystem<EventSystem>()),
          canvasObject(engine.world().CreateObject("Canvas"))
    {
        canvasObject.AddComponent<Canvas>();
    }

    // A UI image of the given size centred at `centre` from its parent's top-left.
    GameObject& Box(const char* name, Vec2 centre, Vec2 size, GameObject* parent = nullptr)
    {
        // Without a parent the box goes directly under the canvas. Anchored positions count y
        // upwards, so the centre's y is negated: centre (400, 300) with size (200, 100) is stored
        // as (400, -300) and covers x 300..500 and y 250..350 on screen.
        GameObject& object = engine.world().CreateObject(name, parent ? parent : &canvasObject);
        object.AddComponent<UiImage>();
        // Anchored to the parent's top-left: on the canvas, positions read as screen pixels.
        RectTransform::Of(object).Set({0, 1}, {0, 1}, {0.5f, 0.5f}, {centre.x, -centre.y}, size);
        return object;
    }

    UiButton& Button(const char* name, Vec2 centre, Vec2 size, int& clicks)
    {
        GameObject& object = Box(name, centre, size);
        UiButton& button = object.AddComponent<UiButton>();
        // The counter is captured by reference, so the caller's int must outlive the last click.
        // The handler stays subscribed after Release(), and later clicks keep counting.
        button.onClick.Subscribe([&clicks] { ++clicks; }).Release();
        return button;
    }

    void Move(Vec2 at)
    {
        input.QueuePointerMove(at);
        engine.StepFrames(1);
    }
    void Press(Vec2 at)
    {
        input.QueuePointerDown(at);
        engine.StepFrames(1);
    }
    void Release(Vec2 at)
    {
        input.QueuePointerUp(at);
        engine.StepFrames(1);
    }
    void Click(Vec2 at)
    {
        // Press and release go into separate frames, so handlers of the press have run before the
        // release is queued.
        Press(at);
        Release(at);
    }

    // Must stay declared before the references below: members are initialised in declaration
    // order, and the constructor's initialisers already call into the engine.
    HeadlessEngine engine{test_support::SizedConfig(1920, 1080)};
    Input& input;
    EventSystem& events;
    GameObject& canvasObject;
};

// One pointer path and the number of clicks it must cause. The path needs at least one point,
// because its first and last elements are read unconditionally; a single point would serve as both
// press and release.
struct ClickCase
{
    const char* name;
    std::vector<Vec2> path; // press at the first point, move through the middle ones, release at the last
    int clicks;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name in failure
// messages instead of raw bytes.
void PrintTo(const ClickCase& c, std::ostream* out)
{
    *out << c.name;
}

// PointerEvents derives from the plain Test class, so the parameter support has to be mixed in
// here.
class ButtonClicks : public PointerEvents, public ::testing::WithParamInterface<ClickCase>
{
};

TEST_P(ButtonClicks, FireOnlyForAPressAndReleaseOnTheButton)
{
    int clicks = 0;
    Button("Button", {400, 300}, {200, 100}, clicks);
    const ClickCase& c = GetParam();
    Press(c.path.front());
    // Visits only the points between the first and the last. OutAndBackIn has three points, so
    // (800, 800) is the single move; two-point paths skip the loop.
    for (std::size_t i = 1; i + 1 < c.path.size(); ++i)
        Move(c.path[i]);
    Release(c.path.back());
    EXPECT_EQ(clicks, c.clicks);
}

// The button covers x 300..500 and y 250..350. NearTheEdge therefore presses and releases one
// pixel inside two opposite corners, while (600, 300) lies to the right of it. OutAndBackIn shows
// that leaving the button between press and release does not cancel the click.
INSTANTIATE_TEST_SUITE_P(Paths, ButtonClicks,
                         ::testing::Values(ClickCase{"DownUpInside", {{400, 300}, {400, 300}}, 1},
                                           ClickCase{"NearTheEdge", {{301, 251}, {499, 349}}, 1},
                                           ClickCase{"UpOutside", {{400, 300}, {600, 300}}, 0},
                                           ClickCase{"DownOutside", {{600, 300}, {400, 300}}, 0},
                                           ClickCase{"OutAndBackIn", {{400, 300}, {800, 800}, {420, 310}}, 1},
                                           ClickCase{"Elsewhere", {{1500, 900}, {1500, 900}}, 0}),
                         [](const ::testing::TestParamInfo<ClickCase>& p) { return std::string(p.param.name); });

TEST_F(PointerEvents, NoClickWhileTheButtonOrItsGroupIsNotInteractable)
{
    GameObject& panel = engine.world().CreateObject("Panel", &canvasObject);
    // The panel fills the canvas, so its top-left is the screen's top-left and the child's
    // anchored position still reads as screen pixels.
    RectTransform::Of(panel).Stretch();
    CanvasGroup& group = panel.AddComponent<CanvasGroup>();
    int clicks = 0;
    GameObject& object = engine.world().CreateObject("Spell", &panel);
    object.AddComponent<UiImage>();
    RectTransform::Of(object).Set({0, 1}, {0, 1}, {0.5f, 0.5f}, {400, -300}, {200, 100});
    UiButton& button = object.AddComponent<UiButton>();
    button.onClick.Subscribe([&clicks] { ++clicks; }).Release();

    button.interactable = false;
    Click({400, 300});
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(button.IsInteractable());

    button.interactable = true;
    // The button's own flag is on again, so only the parent group can hold the click back now.
    group.interactable = false;
    Click({400, 300});
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(button.IsInteractable());

    // A disabled group has no say.
    group.SetEnabled(false);
    Click({400, 300});
    EXPECT_EQ(clicks, 1);

    group.SetEnabled(true);
    group.interactable = true;
    Click({400, 300});
    EXPECT_EQ(clicks, 2);

    // An inner group that ignores the outer ones decides alone.
    group.interactable = false;
    // The outer group still blocks at this point. The new group sits on the button's own object
    // and cuts off the lookup above it, so its own default flag decides and the third click
    // counts.
    CanvasGroup& own = object.AddComponent<CanvasGroup>();
    own.ignoreParentGroups = true;
    Click({400, 300});
    EXPECT_EQ(clicks, 3);
}

TEST_F(PointerEvents, ImagesIgnoredByHitTestsLetThePointerThrough)
{
    int clicks = 0;
    Button("Button", {400, 300}, {200, 100}, clicks);
    // Created after the button, so it lies on top. It spans x 200..600 and y 100..500 and hides
    // the button completely.
    GameObject& cover = Box("Cover", {400, 300}, {400, 400});
    UiImage& coverImage = *cover.GetComponent<UiImage>();

    Click({400, 300});
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(events.IsPointerOverUi());
    // The cover has no click handler, yet the click does not fall through: the button is its
    // sibling, not its parent, so it gets nothing.
    EXPECT_EQ(events.HoveredObject(), &cover);

    coverImage.raycastTarget = false;
    Click({400, 300});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(events.HoveredObject()->name(), "Button");

    coverImage.raycastTarget = true;
    // The image is a raycast target again, so this step proves that the group alone can let the
    // pointer through.
    cover.AddComponent<CanvasGroup>().blocksRaycasts = false;
    Click({400, 300});
    EXPECT_EQ(clicks, 2);

    Move({1500, 900});
    EXPECT_FALSE(events.IsPointerOverUi());
    EXPECT_EQ(events.HoveredObject(), nullptr);
}

TEST_F(PointerEvents, HigherCanvasesAndLaterSiblingsAreOnTop)
{
    int clicks = 0;
    Button("Button", {400, 300}, {200, 100}, clicks);
    GameObject& overlay = engine.world().CreateObject("Overlay");
    Canvas& overlayCanvas = overlay.AddComponent<Canvas>();
    // With -1 this canvas sorts below the fixture's canvas, and with 1 above it. The shade fills
    // the whole screen, so the order alone decides who gets the click.
    overlayCanvas.sortingOrder = -1;
    GameObject& shade = engine.world().CreateObject("Shade", &overlay);
    shade.AddComponent<UiImage>();
    RectTransform::Of(shade).Stretch();

    Click({400, 300}); // the overlay canvas lies below
    EXPECT_EQ(clicks, 1);
    overlayCanvas.sortingOrder = 1;
    Click({400, 300});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(events.HoveredObject(), &shade);
}

TEST_F(PointerEvents, EnterAndExitFollowTheHierarchyUnderThePointer)
{
    EventLog log;
    // The panel spans 300..700 on both axes and the label in its middle 450..550, so (380, 500) is
    // on the panel only.
    GameObject& panel = Box("Panel", {500, 500}, {400, 400});
    panel.AddComponent<HoverOnly>(log);
    GameObject& label = engine.world().CreateObject("Label", &panel);
    label.AddComponent<UiImage>();
    RectTransform::Of(label).Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
    label.AddComponent<HoverOnly>(log);

    Move({1500, 100});
    EXPECT_TRUE(log.empty());
    Move({500, 500}); // onto the label inside the panel
    // Entering a nested object notifies the whole chain, innermost first.
    EXPECT_EQ(log, (EventLog{"enter Label", "enter Panel"}));
    log.clear();
    Move({380, 500}); // still inside the panel, off the label
    EXPECT_EQ(log, (EventLog{"exit Label"}));
    log.clear();
    // The object under the pointer is unchanged, and moving within it sends neither enter nor
    // exit.
    Move({390, 505});
    EXPECT_TRUE(log.empty());
    Move({1500, 100});
    EXPECT_EQ(log, (EventLog{"exit Panel"}));
    log.clear();

    // An object that is hidden while hovered is owed no exit; hovering again enters again.
    Move({500, 500});
    log.clear();
    label.SetActive(false);
    // With the label hidden the pointer now hits the panel, which was entered earlier and never
    // left, so the panel gets no second enter either.
    Move({502, 500});
    EXPECT_TRUE(log.empty());
    label.SetActive(true);
    Move({500, 500});
    EXPECT_EQ(log, (EventLog{"enter Label"}));
}

TEST_F(PointerEvents, EventsBubbleToTheNearestParentWithAHandler)
{
    EventLog log;
    int clicks = 0;
    UiButton& button = Button("Button", {400, 300}, {200, 100}, clicks);
    // Stretched over the whole button, the label takes the hit, and the events have to climb to
    // the parent to reach the button.
    GameObject& label = engine.world().CreateObject("Label", &button.gameObject());
    label.AddComponent<UiImage>();
    RectTransform::Of(label).Stretch();
    Click({400, 300}); // hits the label, which has no handler
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(events.HoveredObject(), &label);
    EXPECT_TRUE(button.IsPointerInside());
}

TEST_F(PointerEvents, DragStartsPastTheThresholdAndEndsWithADrop)
{
    EventLog log;
    GameObject& card = Box("Card", {300, 300}, {100, 140});
    Recorder& recorder = card.AddComponent<Recorder>(log);
    // Spans x 800..1000 and y 200..400, well away from the card.
    GameObject& slot = Box("Slot", {900, 300}, {200, 200});
    slot.AddComponent<Recorder>(log);

    Press({300, 300});
    EXPECT_EQ(log, (EventLog{"enter Card", "down Card"}));
    log.clear();
    // The distance from the press is the root of 5*5 + 3*3, about 5.8 pixels.
    Move({305, 303}); // under the 10 pixel threshold
    EXPECT_TRUE(log.empty());
    // 30 pixels from the press: the begin event and the first drag event arrive in the same frame.
    Move({330, 300});
    EXPECT_EQ(log, (EventLog{"begin-drag Card", "drag Card"}));
    EXPECT_EQ(recorder.dragStart, Vec2(300, 300));
    log.clear();
    Move({330, 300}); // no movement, no drag event
    EXPECT_TRUE(log.empty());
    // Hover follows the pointer while the drag stays with the pressed object, so the card gets an
    // exit and a drag together.
    Move({600, 320}); // off the card: it is still the one dragged
    EXPECT_EQ(log, (EventLog{"exit Card", "drag Card"}));
    EXPECT_EQ(recorder.lastDrag, Vec2(600, 320));
    log.clear();
    // Brings the pointer onto the slot first. The log of this step is dropped so that the next
    // comparison holds only what the release causes.
    Move({900, 300});
    log.clear();
    Release({900, 300});
    // The up event goes to the pressed card, although the pointer is over the slot, and the drop
    // goes to the slot before the card's drag ends. There is no click in the list.
    EXPECT_EQ(log, (EventLog{"up Card", "drop Slot", "end-drag Card"}));
}

TEST_F(PointerEvents, SpriteSwapShowsTheStatePictures)
{
    // Each call builds a new texture with its own colour, so the pictures of different states can
    // be told apart.
    auto picture = [](Color32 c) { return Sprite::Create(std::make_shared<Texture>(4, 4, c)); };
    const Sprite normal = picture({1, 1, 1, 255});
    int clicks = 0;
    UiButton& button = Button("Button", {400, 300}, {200, 100}, clicks);
    UiImage& image = *button.gameObject().GetComponent<UiImage>();
    image.sprite = normal;
    button.transition = SelectableTransition::SpriteSwap;
    button.spriteState.highlightedSprite = picture({2, 2, 2, 255});
    button.spriteState.pressedSprite = picture({3, 3, 3, 255});
    button.spriteState.disabledSprite = picture({4, 4, 4, 255});

    engine.StepFrames(1);
    EXPECT_EQ(image.ActiveSprite(), normal);
    Move({400, 300});
    EXPECT_EQ(image.ActiveSprite(), button.spriteState.highlightedSprite);
    Press({400, 300});
    EXPECT_EQ(image.ActiveSprite(), button.spriteState.pressedSprite);
    Release({400, 300});
    // The pointer is still over the button after the release, so the state falls back to
    // highlighted and not to normal.
    EXPECT_EQ(image.ActiveSprite(), button.spriteState.highlightedSprite);
    Move({1000, 300});
    EXPECT_EQ(image.ActiveSprite(), normal);
    button.interactable = false;
    // No pointer input is involved: the changed flag shows up with the next frame.
    engine.StepFrames(1);
    EXPECT_EQ(image.ActiveSprite(), button.spriteState.disabledSprite);
    EXPECT_EQ(image.sprite, normal); // the image's own picture is never replaced

    // A state without a picture shows the image's own sprite.
    button.interactable = true;
    // An empty sprite changes only the picture. The state itself still becomes Highlighted, as
    // checked below.
    button.spriteState.highlightedSprite = {};
    Move({400, 300});
    EXPECT_EQ(image.ActiveSprite(), normal);
    EXPECT_EQ(button.CurrentState(), Selectable::State::Highlighted);
}

TEST_F(PointerEvents, ColourTintFollowsTheState)
{
    int clicks = 0;
    UiButton& button = Button("Button", {400, 300}, {200, 100}, clicks);
    UiImage& image = *button.gameObject().GetComponent<UiImage>();
    button.colors.pressedColor = {0.5f, 0.5f, 0.5f, 1.0f};
    button.colors.disabledColor = {0.2f, 0.2f, 0.2f, 0.5f};
    image.color = {1.0f, 0.0f, 0.0f, 1.0f};
    Press({400, 300});
    EXPECT_EQ(image.stateTint, Color(0.5f, 0.5f, 0.5f, 1.0f));
    // The drawn colour is the image colour multiplied by the tint, channel by channel: red 1.0 *
    // 0.5 = 0.5, while green and blue stay 0.
    EXPECT_EQ(image.DrawColor(1.0f), Color(0.5f, 0.0f, 0.0f, 1.0f));
    Release({400, 300});
    button.interactable = false;
    engine.StepFrames(1);
    EXPECT_EQ(image.stateTint, button.colors.disabledColor);
    // The tint is kept apart from the image's own colour, which must survive state changes
    // unmodified.
    EXPECT_EQ(image.color, Color(1.0f, 0.0f, 0.0f, 1.0f));
}

TEST_F(PointerEvents, WorldRaycastersAnswerWhereNoUiIsHit)
{
    EventLog log;
    GameObject& sprite = engine.world().CreateObject("WorldButton");
    sprite.AddComponent<Recorder>(log);
    // This object has no image and is not under the canvas, so only the callback can report it. A
    // null result means nothing was hit. The returned id is needed to remove the callback again.
    const int id = events.AddRaycaster([&](Vec2 at) { return at.x > 1000 ? &sprite : nullptr; });
    int clicks = 0;
    Button("Button", {1400, 300}, {200, 100}, clicks);

    Click({1200, 500});
    EXPECT_EQ(log, (EventLog{"enter WorldButton", "down WorldButton", "up WorldButton", "click WorldButton"}));
    EXPECT_FALSE(events.IsPointerOverUi());
    log.clear();
    // The callback would also answer here, since 1400 > 1000, but the UI hit wins and the world
    // object is left with an exit.
    Click({1400, 300}); // the UI button covers the world here
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(log, (EventLog{"exit WorldButton"}));
    events.RemoveRaycaster(id);
    log.clear();
    Click({1200, 500});
    EXPECT_TRUE(log.empty());
}

TEST_F(PointerEvents, DestroyingAHandlerDuringItsEventIsSafe)
{
    int clicks = 0;
    UiButton& button = Button("Button", {400, 300}, {200, 100}, clicks);
    GameObject& object = button.gameObject();
    // Destroys the button from inside its own click dispatch, after the counting handler
    // subscribed first. From the first click on, neither reference may be used, so the checks
    // below read only the counter and the event system.
    button.onClick.Subscribe([&] { engine.world().Destroy(object); }).Release();
    Click({400, 300});
    EXPECT_EQ(clicks, 1);
    Click({400, 300});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(events.HoveredObject(), nullptr);
}

} // namespace
