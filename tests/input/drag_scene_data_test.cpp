// The drag components' designer values set from scene data, each seen to take effect on a scene
// built from that data and played with the pointer.
#include "engine/audio/audio_source.hpp"
#include "engine/core/component_registry.hpp"
#include "engine/core/game_object.hpp"
#include "engine/input/input.hpp"
#include "engine/log/log.hpp"
#include "engine/scene/object_builder.hpp"
#include "input/drag_controller.hpp"
#include "input/draggable.hpp"
#include "input/input_components.hpp"
#include "tests/support/headless_game.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

using namespace engine;

namespace {

engine::EngineConfig SceneConfig()
{
    engine::EngineConfig config = test_support::SizedConfig(1280, 720);
    config.contentDir = CHALICE_CONTENT_DIR;
    return config;
}

// A camera 10 units in front of the table (1280 x 720 showing the 16 x 9 frame, 80 pixels a unit),
// a card on layer 8 at the origin, a speaker, and the controller with the fields under test.
Json Scene(const Json& controller, const Json& extraControllerComponents = Json::array())
{
    Json scene = Json::parse(R"({"objects": [
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
         "components": [{"type": "Camera", "orthographicSize": 4.5}]},
        {"name": "Wide Camera", "position": [0, 0, -10], "active": false,
         "components": [{"type": "Camera", "orthographicSize": 9}]},
        {"name": "Card", "layer": 8,
         "components": [{"type": "BoxCollider2D", "size": [2, 2.8], "isTrigger": true}, {"type": "Draggable"}]},
        {"name": "Speaker", "components": [{"type": "AudioSource"}]}
    ]})");
    Json components = Json::array({controller});
    for (const Json& c : extraControllerComponents)
        components.push_back(c);
    scene["objects"].push_back({{"name", "DragController"}, {"components", components}});
    return scene;
}

struct Table
{
    test_support::HeadlessGame game{SceneConfig()};
    DragController* controller = nullptr;
    Draggable* card = nullptr;
    AudioSource* speaker = nullptr;

    std::string Build(const Json& scene)
    {
        RegisterDragComponents(game.world().componentTypes());
        std::string error;
        auto description = ObjectTemplate::FromJson(scene, "scenes/test.json", error);
        if (!description) return error;
        const BuildResult built = description->Build(game.world());
        if (!built.Ok()) return built.error;
        controller = game.world().FindObjectOfType<DragController>();
        card = game.world().FindObjectOfType<Draggable>();
        speaker = game.world().Find("Speaker")->GetComponent<AudioSource>();
        game.StepFrames(1);
        return {};
    }
    static Vec2 Screen(Vec2 world) { return {640.0f + world.x * 80.0f, 360.0f - world.y * 80.0f}; }
    void Press(Vec2 at)
    {
        game.subsystems().input->QueuePointerMove(Screen(at));
        game.subsystems().input->QueuePointerDown(Screen(at));
        game.StepFrames(1);
    }
    void MoveTo(Vec2 at, int frames)
    {
        game.subsystems().input->QueuePointerMove(Screen(at));
        game.StepFrames(frames);
    }
    void Release(Vec2 at)
    {
        game.subsystems().input->QueuePointerUp(Screen(at));
        game.StepFrames(1);
    }
};

struct FieldCase
{
    const char* name;
    Json controller;
    Json extra;
    std::function<void(Table&)> check;
};

TEST(DragSceneData, EachDesignerValueTakesEffect)
{
    const Json area = {{"type", "DragControllerScreenArea"}, {"mainCamera", "Wide Camera"}};
    const FieldCase cases[] = {
        {"a ray of 5 units stops short of the table 10 units away",
         {{"type", "DragController"}, {"layer", 8}, {"rayDistance", 5}},
         Json::array(),
         [](Table& t) {
             t.Press({0.0f, 0.0f});
             EXPECT_FALSE(t.card->dragged);
         }},
        {"a ray of 20 units reaches it",
         {{"type", "DragController"}, {"layer", 8}, {"rayDistance", 20}},
         Json::array(),
         [](Table& t) {
             t.Press({0.0f, 0.0f});
             EXPECT_TRUE(t.card->dragged);
         }},
        {"the sound source named plays the begin and the end sound",
         {{"type", "DragController"},
          {"layer", 8},
          {"audioSrc", "Speaker"},
          {"dragBeginSound", "sounds/cardPicked.ogg"},
          {"dragEndSound", "sounds/cardPlayed.ogg"}},
         Json::array(),
         [](Table& t) {
             EXPECT_EQ(t.controller->audioSrc.Get(), t.speaker);
             t.Press({0.0f, 0.0f});
             EXPECT_EQ(t.speaker->clip, t.controller->dragBeginSound);
             EXPECT_TRUE(t.speaker->IsPlaying());
             t.Release({0.0f, 0.0f});
             EXPECT_EQ(t.speaker->clip, t.controller->dragEndSound);
             EXPECT_TRUE(t.speaker->IsPlaying());
         }},
        {"without a source the sounds stay silent",
         {{"type", "DragController"}, {"layer", 8}, {"dragBeginSound", "sounds/cardPicked.ogg"}},
         Json::array(),
         [](Table& t) {
             t.Press({0.0f, 0.0f});
             EXPECT_TRUE(t.card->dragged);
             EXPECT_FALSE(t.speaker->IsPlaying());
         }},
        {"the drag area holds the card inside it",
         {{"type", "DragController"}, {"layer", 8}, {"limitDragWithinArea", true}, {"dragArea", {-2, -2, 4, 4}}},
         Json::array(),
         [](Table& t) {
             t.Press({0.0f, 0.0f});
             t.MoveTo({6.0f, -3.5f}, 60);
             EXPECT_NEAR(t.card->transform().Position().x, 2.0f, 1e-3f);
             EXPECT_NEAR(t.card->transform().Position().y, -2.0f, 1e-3f);
         }},
        {"the screen area takes the named camera's view and switches the limit on",
         {{"type", "DragController"}, {"layer", 8}},
         Json::array({area}),
         [](Table& t) {
             EXPECT_TRUE(t.controller->limitDragWithinArea);
             EXPECT_NEAR(t.controller->dragArea.x, -16.0f, 1e-3f);
             EXPECT_NEAR(t.controller->dragArea.width, 32.0f, 1e-3f);
             EXPECT_NEAR(t.controller->dragArea.height, 18.0f, 1e-3f);
             t.Press({0.0f, 0.0f});
             t.MoveTo({7.5f, 0.0f}, 60);
             EXPECT_NEAR(t.card->transform().Position().x, 7.5f, 1e-3f) << "within the wide view";
         }},
    };
    for (const FieldCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Table table;
        ASSERT_EQ(table.Build(Scene(c.controller, c.extra)), "");
        c.check(table);
    }
}

struct FaultCase
{
    const char* name;
    Json component;
    std::string message;
};

TEST(DragSceneData, BadValuesBuildNothingAndSayWhere)
{
    const std::string at = "scenes/test.json: /objects/4/components/";
    const FaultCase cases[] = {
        {"a negative ray", {{"type", "DragController"}, {"rayDistance", -1}}, at + "0/rayDistance: must be 0 or more"},
        {"an area of three numbers",
         {{"type", "DragController"}, {"dragArea", {0, 0, 4}}},
         at + "0/dragArea: expected an array of 4 numbers, found array"},
        {"an empty area",
         {{"type", "DragController"}, {"dragArea", {0, 0, 0, 4}}},
         at + "0/dragArea: width and height must be above 0"},
        {"a source that is not an object's name",
         {{"type", "DragController"}, {"audioSrc", 3}},
         at + "0/audioSrc: expected a string, found number"},
        {"a camera that is not an object's name",
         {{"type", "DragControllerScreenArea"}, {"mainCamera", true}},
         at + "0/mainCamera: expected a string, found boolean"},
    };
    for (const FaultCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Table table;
        EXPECT_EQ(table.Build(Scene(c.component)), c.message);
        EXPECT_EQ(table.game.world().Find("Card"), nullptr);
    }
}

TEST(DragSceneData, ASourceNamingNoSpeakerIsReported)
{
    LogCapture log;
    Table table;
    ASSERT_EQ(table.Build(Scene({{"type", "DragController"}, {"layer", 8}, {"audioSrc", "Nowhere"}})), "");
    EXPECT_FALSE(table.controller->audioSrc);
    const auto errors = log.Texts(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "DragController DragController: audioSrc \"Nowhere\" names no object with an AudioSource; "
                         "the drag sounds stay silent");
}

} // namespace
