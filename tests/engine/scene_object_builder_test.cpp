// Object hierarchies from JSON: what a description builds, the faults it reports (building
// nothing), templates instantiated at local and world places, and content paths.
#include "engine/core/component_registry.hpp"
#include "engine/core/content_path.hpp"
#include "engine/core/engine.hpp"
#include "engine/log/log.hpp"
#include "engine/physics/box_collider_2d.hpp"
#include "engine/platform/render_device.hpp"
#include "engine/render/sorting_group.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/text_mesh.hpp"
#include "engine/scene/field_reader.hpp"
#include "engine/scene/object_builder.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_text.hpp"
#include "tests/support/headless_engine.hpp"
#include "tests/support/temp_dir.hpp"

#include <fstream>
#include <gtest/gtest.h>

using namespace engine;

namespace {

enum class Mood
{
    Calm,
    Angry
};

// Component with one field for each kind of value the reader handles here: integer, float, string,
// colour, enum and lists. It also counts how many instances have woken, which shows whether a
// build really brought objects to life.
class Probe : public Component
{
  public:
    int count = 0;
    float speed = 0.0f;
    std::string label;
    Color tint{1.0f};
    Mood mood = Mood::Calm;
    std::vector<int> levels;
    std::vector<Sprite> pictures;
    // Shared by all instances and therefore carried over between tests in one process; the fixture
    // sets it back to zero before each one.
    static inline int awakened = 0;

  protected:
    void Awake() override { ++awakened; }
};

// Creates the parent folders first, since opening a stream does not. The temporary stream closes
// within its statement, so the text is on disk when the function returns.
void WriteFile(const std::filesystem::path& file, const std::string& text)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// Gives each test a fresh content folder holding one picture, and an engine whose world knows the
// Probe component.
class ObjectBuilder : public ::testing::Test
{
  protected:
    ObjectBuilder()
    {
        Probe::awakened = 0;
        EngineConfig config;
        // Must be set before the engine is built from the config, because relative paths such as
        // "scenes/a.json" are looked up in this folder.
        config.contentDir = dir.Path().string();
        engine = std::make_unique<test_support::HeadlessEngine>(config);
        Image picture;
        picture.width = picture.height = 4;
        picture.rgba.assign(4 * 4 * 4, 255);
        std::filesystem::create_directories(dir / "pictures");
        // EXPECT rather than ASSERT: the fatal form returns from the function, which a constructor
        // does not allow.
        EXPECT_TRUE(SavePng(picture, (dir / "pictures/dot.png").string()));
        // Ties the JSON type name to a callback that fills a new Probe. The keys given here are
        // the ones that appear in error paths, and the enum's names are listed in the "expected
        // one of" message in this order.
        world().componentTypes().Register<Probe>("Probe", [](Probe& p, FieldReader& f) {
            f.Read("count", p.count);
            f.Read("speed", p.speed);
            f.Read("label", p.label);
            f.Read("tint", p.tint);
            f.ReadEnum("mood", p.mood, {{"Calm", Mood::Calm}, {"Angry", Mood::Angry}});
            f.ReadList("levels", p.levels);
            f.ReadList("pictures", p.pictures);
        });
    }

    World& world() { return engine->world(); }

    // Writes the text into the content folder, replacing any earlier file of that name, then
    // builds it by its relative path, as a game would.
    BuildResult Build(const std::string& file, const std::string& text)
    {
        WriteFile(dir / file, text);
        return BuildScene(world(), file);
    }

    // Declared before the engine so that it is destroyed after it: the folder is still there while
    // the engine shuts down.
    test_support::TempDir dir;
    std::unique_ptr<test_support::HeadlessEngine> engine;
};

// Probe's count, speed, label and mood are given values other than their defaults, so a field the
// builder skipped would not pass unnoticed.
TEST_F(ObjectBuilder, BuildsTheDescribedHierarchyWithItsComponents)
{
    BuildResult built = Build("scenes/a.json", R"({"objects": [
      {"name": "Table", "tag": "Board", "layer": 3, "position": [2, 1], "rotation": 90, "scale": 2,
       "components": [{"type": "SortingGroup", "sortingOrder": 4},
                      {"type": "BoxCollider2D", "size": [1.5, 2], "isTrigger": true}],
       "children": [
         {"name": "Card", "position": [1, 0],
          "components": [{"type": "SpriteRenderer", "sprite": "pictures/dot.png", "sortingOrder": 2},
                         {"type": "Probe", "count": 7, "speed": 1.5, "label": "x", "tint": "#ff000080",
                          "mood": "Angry"}]},
         {"name": "Hidden", "active": false, "components": [{"type": "Probe"}, {"type": "TextMesh", "text": "t",
          "enabled": false}]}
       ]},
      {"name": "Canvas", "components": [{"type": "Canvas"}],
       "children": [{"name": "Title", "rect": {"anchor": [0.5, 1], "position": [0, -20], "size": [300, 50]},
                     "components": [{"type": "UiText", "text": "Ahoj", "horizontalAlignment": "Center"}]}]}
    ]})");
    ASSERT_TRUE(built.Ok()) << built.error;
    // Fatal, because both roots are indexed below.
    ASSERT_EQ(built.roots.size(), 2u);
    GameObject& table = *built.roots[0];
    EXPECT_EQ(table.tag(), "Board");
    EXPECT_EQ(table.layer(), 3);
    EXPECT_EQ(table.GetComponent<SortingGroup>()->sortingOrder, 4);
    EXPECT_EQ(table.GetComponent<BoxCollider2D>()->size, Vec2(1.5f, 2.0f));
    EXPECT_TRUE(table.GetComponent<BoxCollider2D>()->isTrigger);

    GameObject* card = table.FindChild("Card");
    ASSERT_NE(card, nullptr);
    // Turned a quarter and doubled by its parent: local (1, 0) lands 2 units above the parent.
    const Vec3 at = card->transform().Position();
    // Scale, then turn, then move: (1, 0) doubled is (2, 0), turned 90 degrees is (0, 2), and
    // added to the parent's (2, 1) gives (2, 3).
    EXPECT_NEAR(at.x, 2.0f, 1e-4f);
    EXPECT_NEAR(at.y, 3.0f, 1e-4f);
    EXPECT_EQ(card->GetComponent<SpriteRenderer>()->sortingOrder, 2);
    EXPECT_TRUE(card->GetComponent<SpriteRenderer>()->sprite.IsValid());
    const Probe* probe = card->GetComponent<Probe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->count, 7);
    EXPECT_FLOAT_EQ(probe->speed, 1.5f);
    EXPECT_EQ(probe->label, "x");
    // The last two hex digits are alpha: 80 is 128, or about 0.502.
    EXPECT_NEAR(probe->tint.a, 128.0f / 255.0f, 1e-3f);
    EXPECT_EQ(probe->mood, Mood::Angry);

    GameObject* hidden = table.FindChild("Hidden");
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(hidden->ActiveSelf());
    // A disabled component is still found by GetComponent; only its enabled flag differs.
    EXPECT_FALSE(hidden->GetComponent<TextMesh>()->enabled());
    // The one count comes from Card's probe, which wakes during the build itself, as no frame has
    // been stepped yet.
    EXPECT_EQ(Probe::awakened, 1) << "the inactive object's probe does not wake";

    GameObject* title = built.roots[1]->FindChild("Title");
    ASSERT_NE(title, nullptr);
    // The description's "rect" entry makes the object carry a RectTransform, and its "size" ends
    // up in sizeDelta.
    auto* rect = title->GetComponent<RectTransform>();
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->anchorMin(), Vec2(0.5f, 1.0f));
    EXPECT_EQ(rect->pivot(), Vec2(0.5f, 1.0f)) << "the anchor gives the pivot too";
    EXPECT_EQ(rect->sizeDelta(), Vec2(300.0f, 50.0f));
    EXPECT_EQ(title->GetComponent<UiText>()->horizontalAlignment, HorizontalAlignment::Center);
}

TEST_F(ObjectBuilder, AFaultIsReportedWithFileAndPathAndNothingIsBuilt)
{
    struct Case
    {
        const char* description;
        const char* expected;
    };
    const Case cases[] = {
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe"}]},
                        {"name": "B", "components": [{"type": "Prob"}]}]})",
         "scenes/bad.json: /objects/1/components/0/type: unknown component \"Prob\""},
        {R"({"objects": [{"components": [{"type": "Probe"}]},
                        {"children": [{"components": [{"type": "Probe", "count": "seven"}]}]}]})",
         "scenes/bad.json: /objects/1/children/0/components/0/count: expected an integer, found string"},
        {R"({"objects": [{"components": [{"type": "SpriteRenderer", "sortingOrdr": 2}]}]})",
         "scenes/bad.json: /objects/0/components/0/sortingOrdr: unknown field"},
        {R"({"objects": [{"components": [{"type": "SpriteRenderer", "sprite": "pictures/nope.png"}]}]})",
         "scenes/bad.json: /objects/0/components/0/sprite: no such file \"pictures/nope.png\""},
        {R"({"objects": [{"position": [1], "components": [{"type": "Probe"}]}]})",
         "scenes/bad.json: /objects/0/position: expected an array of 2 to 3 numbers"},
        {R"({"objects": [{"layer": 40}]})", "scenes/bad.json: /objects/0/layer: a layer is 0 to 31"},
        {R"({"objects": [{"components": [{"type": "Probe", "mood": "Sad"}]}]})",
         "scenes/bad.json: /objects/0/components/0/mood: expected one of Calm, Angry"},
        {R"({"objects": [{"colour": "red"}]})", "scenes/bad.json: /objects/0/colour: unknown field"},
        {R"({"scene": []})", "scenes/bad.json: /objects: expected an array of objects"},
        {R"({"objects": [)", "not valid JSON"},
        // Numbers the JSON library cannot hold are one more fault of the file, not an exception.
        {R"({"objects": [{"layer": 1e400}]})", "scenes/bad.json: /: not valid JSON ("},
        {R"({"objects": [{"layer": -1e999, "components": []}]})", "number overflow"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.description);
        const std::size_t before = world().ObjectCount();
        BuildResult built = Build("scenes/bad.json", c.description);
        EXPECT_FALSE(built.Ok());
        EXPECT_NE(built.error.find(c.expected), std::string::npos) << built.error;
        EXPECT_TRUE(built.roots.empty());
        EXPECT_EQ(world().ObjectCount(), before);
        engine->StepFrames(1);
        EXPECT_EQ(Probe::awakened, 0);
    }

    BuildResult missing = BuildScene(world(), "scenes/none.json");
    EXPECT_NE(missing.error.find((dir / "scenes/none.json").string() + ": /: no such file"), std::string::npos)
        << missing.error;
}

TEST_F(ObjectBuilder, ATemplateIsCopiedAtLocalOrWorldPlaces)
{
    // The root's own position [9, 9] is deliberately unlike the places asked for below: the
    // caller's position replaces it. The extra top-level "size" does not stop the template from
    // loading.
    WriteFile(dir / "card.json", R"({"size": [2, 3], "objects": [{"name": "Card", "position": [9, 9],
        "components": [{"type": "SortingGroup"}],
        "children": [{"name": "Face", "position": [0, 0.5], "components": [{"type": "Probe", "count": 1}]}]}]})");
    std::string error;
    std::optional<ObjectTemplate> card = ObjectTemplate::Load("card.json", error);
    ASSERT_TRUE(card) << error;

    GameObject& hand = world().CreateObject("Hand");
    hand.transform().localPosition = {5.0f, 0.0f, 0.0f};
    hand.transform().localEulerAngles = {0.0f, 0.0f, 90.0f};
    hand.transform().localScale = {2.0f, 2.0f, 1.0f};

    // Doubled and turned, (1, 0) becomes (0, 2); added to the hand at (5, 0) that is (5, 2).
    GameObject* local = card->Instantiate(world(), &hand, {1.0f, 0.0f, 0.0f});
    // With Space::World the position and angles describe the final place, so the local ones must
    // be worked back through the parent. From the hand, (1, 1) is offset by (-4, 1); turned back
    // 90 degrees that is (1, 4), and halved (0.5, 2).
    GameObject* placed = card->Instantiate(world(), &hand, {1.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 30.0f}, Space::World);
    ASSERT_TRUE(local && placed);
    EXPECT_EQ(local->Parent(), &hand);
    EXPECT_EQ(placed->Parent(), &hand);
    EXPECT_NEAR(local->transform().Position().x, 5.0f, 1e-4f) << "local (1, 0) under a turned, doubled parent";
    EXPECT_NEAR(local->transform().Position().y, 2.0f, 1e-4f);
    EXPECT_NEAR(placed->transform().Position().x, 1.0f, 1e-4f);
    EXPECT_NEAR(placed->transform().Position().y, 1.0f, 1e-4f);
    EXPECT_NEAR(placed->transform().EulerAngles().z, 30.0f, 1e-3f);
    ASSERT_NE(placed->FindChild("Face"), nullptr);
    // Each copy has its own components, so changing one card's Probe leaves the other's alone.
    EXPECT_NE(local->FindChild("Face")->GetComponent<Probe>(), placed->FindChild("Face")->GetComponent<Probe>());
    engine->StepFrames(1);
    // One Probe per copy. The coded object below adds another, so the count has to be checked
    // before it.
    EXPECT_EQ(Probe::awakened, 2);

    // The same for code templates.
    GameObject& coded = world().Instantiate([](GameObject& root) { root.AddComponent<Probe>(); }, &hand,
                                            {-3.0f, 4.0f, 0.0f}, {}, Space::World, "Coded");
    // The parent is turned and doubled here too, yet the world position comes out exactly as
    // given.
    EXPECT_NEAR(coded.transform().Position().x, -3.0f, 1e-4f);
    EXPECT_NEAR(coded.transform().Position().y, 4.0f, 1e-4f);

    WriteFile(dir / "two.json", R"({"objects": [{}, {}]})");
    // Two roots do not stop the loading; the rule of a single root is applied on Instantiate,
    // which returns null, fills the error and creates nothing.
    std::optional<ObjectTemplate> two = ObjectTemplate::Load("two.json", error);
    ASSERT_TRUE(two);
    const std::size_t before = world().ObjectCount();
    EXPECT_EQ(two->Instantiate(world(), nullptr, {}, {}, Space::Local, &error), nullptr);
    EXPECT_NE(error.find("two.json: /objects: a template has one root object, this has 2"), std::string::npos);
    EXPECT_EQ(world().ObjectCount(), before);
}

// Registers Probe in the fixture's world only and then tries one template in two worlds, which a
// registry shared by the whole process would let through.
TEST_F(ObjectBuilder, ComponentNamesBelongToTheirWorld)
{
    test_support::HeadlessEngine other;
    std::string error;
    std::optional<ObjectTemplate> t =
        ObjectTemplate::FromJson(Json::parse(R"({"objects": [{"components": [{"type": "Probe"}]}]})"), "t", error);
    ASSERT_TRUE(t);
    EXPECT_NE(t->Instantiate(world()), nullptr);
    EXPECT_EQ(t->Instantiate(other.world(), nullptr, {}, {}, Space::Local, &error), nullptr);
    EXPECT_NE(error.find("unknown component \"Probe\""), std::string::npos);
}

// Uses no fixture, because the first check needs a moment when no engine exists and the path comes
// back unchanged.
TEST(ContentPath, ResolvesRelativePathsInTheContentFolder)
{
    EXPECT_EQ(ContentPath("pictures/a.png"), "pictures/a.png") << "no engine";
    EngineConfig config;
    config.contentDir = "/srv/content";
    test_support::HeadlessEngine engine(config);
    EXPECT_EQ(ContentPath("pictures/a.png"), "/srv/content/pictures/a.png");
    // An absolute path is left alone even when a content folder is set.
    EXPECT_EQ(ContentPath("/tmp/b.ogg"), "/tmp/b.ogg");
}

} // namespace

TEST_F(ObjectBuilder, ListsAreReadElementByElementAndAFaultNamesTheElement)
{
    BuildResult built = Build("scenes/l.json", R"({"objects": [{"name": "P", "components": [
      {"type": "Probe", "levels": [3, 1, 2], "pictures": ["pictures/dot.png", "pictures/dot.png"]}]}]})");
    ASSERT_TRUE(built.Ok()) << built.error;
    const Probe* probe = built.roots[0]->GetComponent<Probe>();
    // Elements keep the order of the file; they are neither sorted nor merged, as the repeated
    // picture below also shows.
    EXPECT_EQ(probe->levels, (std::vector<int>{3, 1, 2}));
    ASSERT_EQ(probe->pictures.size(), 2u);
    EXPECT_TRUE(probe->pictures[1]);

    // Each entry is a fragment of JSON spliced into a Probe description. A wrong type for the
    // whole list is reported at the field, a bad element at its index from zero: /levels/1 is the
    // "x".
    const std::vector<std::pair<std::string, std::string>> faults = {
        {R"("levels": 3)", "scenes/m.json: /objects/0/components/0/levels: expected an array, found number"},
        {R"("levels": [1, "x"])", "scenes/m.json: /objects/0/components/0/levels/1: expected an integer, found string"},
        {R"("pictures": ["pictures/none.png"])",
         "scenes/m.json: /objects/0/components/0/pictures/0: no such file \"pictures/none.png\""},
    };
    for (const auto& [field, message] : faults)
    {
        // The closing text ends, in turn, the component, its list, the object, the object list and
        // the document.
        BuildResult bad =
            Build("scenes/m.json", R"({"objects": [{"name": "P", "components": [{"type": "Probe", )" + field + "}]}]}");
        // Compares the whole message, unlike the search in the earlier fault test, so any extra
        // text would fail.
        EXPECT_EQ(bad.error, message);
        EXPECT_TRUE(bad.roots.empty());
    }
}
