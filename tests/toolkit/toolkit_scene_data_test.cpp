// The fader's and the motion components' designer values set from scene data, each seen to take
// effect on a scene built from that data and stepped frame by frame.
#include "engine/core/component_registry.hpp"
#include "engine/core/game_object.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/scene/field_reader.hpp"
#include "engine/scene/object_builder.hpp"
#include "engine/ui/ui_image.hpp"
#include "tests/support/headless_engine.hpp"
#include "toolkit/levitate.hpp"
#include "toolkit/screen_fader.hpp"
#include "toolkit/toolkit_components.hpp"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <string>

using namespace engine;

namespace {

struct Stage
{
    test_support::HeadlessEngine game{test_support::WithSubsystems::Windowless};

    /// Builds one object "Piece" carrying `components`; "" or the build's error.
    std::string Build(const Json& components, bool active = true)
    {
        ComponentRegistry& types = game.world().componentTypes();
        RegisterMotionComponents(types);
        // The scenes' own registration: the overlay is the picture on the fader's object.
        ComponentRegistry::Entry fader;
        fader.make = [] { return std::make_unique<ScreenFader>(); };
        fader.read = [](Component& c, FieldReader& f) { ReadScreenFaderFields(static_cast<ScreenFader&>(c), f); };
        fader.attach = [](Component& c, GameObject&) { static_cast<ScreenFader&>(c).BindOverlayToSelf(); };
        types.Add("ScreenFader", std::move(fader));
        const Json scene = {
            {"objects",
             Json::array({{{"name", "Piece"}, {"active", active}, {"scale", 2}, {"components", components}}})}};
        std::string error;
        auto description = ObjectTemplate::FromJson(scene, "scenes/test.json", error);
        if (!description) return error;
        const BuildResult built = description->Build(game.world());
        if (!built.Ok()) return built.error;
        piece = built.roots.at(0);
        game.StepFrames(1);
        return {};
    }
    template <class T> T& Get() { return *piece->GetComponent<T>(); }
    float Scale() const { return piece->transform().localScale.x; }

    GameObject* piece = nullptr;
};

struct FieldCase
{
    const char* name;
    Json components;
    bool startsActive;
    std::function<void(Stage&)> check;
};

TEST(ToolkitSceneData, EachDesignerValueTakesEffect)
{
    const Json picture = {{"type", "SpriteRenderer"}};
    const auto fadeOutAtAQuarter = [](Stage& s) {
        s.Get<ScreenFader>().FadeOut();
        // About a quarter of the half-second fade.
        s.game.StepFrames(8);
        return s.Get<ScreenFader>().overlay.Color().a;
    };
    const FieldCase cases[] = {
        {"the fader follows its default curve, 3u^2 - 2u^3", Json::array({picture, {{"type", "ScreenFader"}}}), true,
         [&](Stage& s) {
             const float a = fadeOutAtAQuarter(s);
             EXPECT_GT(a, 0.13f);
             EXPECT_LT(a, 0.18f);
         }},
        {"a straight progression curve fades evenly",
         Json::array({picture, {{"type", "ScreenFader"}, {"progression", {{0, 0, 1, 1}, {1, 1, 1, 1}}}}}), true,
         [&](Stage& s) {
             const float a = fadeOutAtAQuarter(s);
             EXPECT_GT(a, 0.22f);
             EXPECT_LT(a, 0.28f);
         }},
        {"a pop-in waits its initial delay, then grows to the captured scale",
         Json::array({{{"type", "PopInOnEnable"}, {"initialDelay", 0.5}}}), false,
         [](Stage& s) {
             s.piece->SetActive(true);
             s.game.StepSeconds(0.4);
             EXPECT_FLOAT_EQ(s.Scale(), 1.8f);
             s.game.StepSeconds(0.4);
             EXPECT_FLOAT_EQ(s.Scale(), 2.0f);
         }},
        {"a pop-in with fade-in brings its image in from transparent white",
         Json::array(
             {{{"type", "UiImage"}, {"color", "#ff000080"}}, {{"type", "PopInOnEnable"}, {"withFadeIn", true}}}),
         false,
         [](Stage& s) {
             s.piece->SetActive(true);
             s.game.StepSeconds(0.1);
             const Color c = s.Get<UiImage>().color;
             EXPECT_EQ(c.r, 1.0f);
             EXPECT_EQ(c.g, 1.0f);
             EXPECT_GT(c.a, 0.05f);
             EXPECT_LT(c.a, 0.95f);
             s.game.StepSeconds(0.3);
             EXPECT_EQ(s.Get<UiImage>().color.a, 1.0f);
         }},
        {"a shrink-in waits its initial delay", Json::array({{{"type", "ShrinkInOnEnable"}, {"initialDelay", 0.3}}}),
         false,
         [](Stage& s) {
             s.piece->SetActive(true);
             s.game.StepSeconds(0.2);
             EXPECT_FLOAT_EQ(s.Scale(), 2.1f);
             s.game.StepSeconds(0.3);
             EXPECT_FLOAT_EQ(s.Scale(), 2.0f);
         }},
        {"levitation follows its speed and amplitude",
         Json::array({{{"type", "Levitate"}, {"speed", 2.0}, {"amplitude", 0.5}}}), true,
         [](Stage& s) {
             const Levitate& bob = s.Get<Levitate>();
             s.game.StepFrames(14);
             EXPECT_NEAR(bob.rad, 2.0f * 15.0f / 60.0f, 1e-4f);
             EXPECT_NEAR(s.piece->transform().localPosition.y, 0.5f * std::sin(bob.rad), 1e-5f);
         }},
        {"levitation can start at a random phase", Json::array({{{"type", "Levitate"}, {"randomizeOnEnable", true}}}),
         true, [](Stage& s) { EXPECT_GT(std::abs(s.Get<Levitate>().rad - 1.0f / 60.0f), 1e-3f); }},
    };
    for (const FieldCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Stage stage;
        ASSERT_EQ(stage.Build(c.components, c.startsActive), "");
        c.check(stage);
    }
}

struct FaultCase
{
    const char* name;
    Json component;
    std::string message;
};

TEST(ToolkitSceneData, BadValuesBuildNothingAndSayWhere)
{
    const std::string at = "scenes/test.json: /objects/0/components/1/";
    const FaultCase cases[] = {
        {"a curve without keys",
         {{"type", "ScreenFader"}, {"progression", Json::array()}},
         at + "progression: expected at least one key"},
        {"a key of three numbers",
         {{"type", "ScreenFader"}, {"progression", {{0, 0}, {1, 1, 0}}}},
         at + "progression/1: expected [time, value] or [time, value, inTangent, outTangent]"},
        {"keys out of time order",
         {{"type", "ScreenFader"}, {"progression", {{0.5, 0}, {0.5, 1}}}},
         at + "progression/1: times must increase"},
        {"a negative fade", {{"type", "ScreenFader"}, {"duration", -0.5}}, at + "duration: must be 0 or more"},
        {"a negative delay", {{"type", "PopInOnEnable"}, {"initialDelay", -1}}, at + "initialDelay: must be 0 or more"},
        {"a speed that is not a number",
         {{"type", "Levitate"}, {"speed", "fast"}},
         at + "speed: expected a number, found string"},
        {"a misspelt field", {{"type", "ShrinkInOnEnable"}, {"initialDelays", 1}}, at + "initialDelays: unknown field"},
    };
    for (const FaultCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Stage stage;
        EXPECT_EQ(stage.Build(Json::array({{{"type", "SpriteRenderer"}}, c.component})), c.message);
        EXPECT_EQ(stage.piece, nullptr);
    }
}

} // namespace
