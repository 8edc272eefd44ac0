/*
 * Runs the gamepad sample: a figure driven by the GameController, the animated explanation of the
 * controls, and the buttons around them. GamepadSample wires the buttons at start, and their
 * clicks change the touch controller or the walker and then refresh the label from the value now
 * stored there. MeadowWalker reads the pad on each update and keeps its ground point apart from
 * the hop, so the drawn position is derived anew each time. The registration at the end maps scene
 * fields to component members and has to run before the scene is built.
 */
#include "app/gamepad_sample/gamepad_sample_components.hpp"

#include "engine/anim/animator.hpp"
#include "engine/core/component_registry.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/log/log.hpp"
#include "engine/platform/platform_info.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/text_mesh.hpp"
#include "engine/scene/field_reader.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/ui_button.hpp"
#include "input/gamepad/game_controller.hpp"
#include "input/gamepad/how_to.hpp"
#include "input/gamepad/touch_controller.hpp"
#include "input/gamepad/touch_input.hpp"
#include "toolkit/sprite_button.hpp"
#include "toolkit/texture_utils.hpp"
#include "toolkit/ui_button_highlight_fade.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace gamepad_sample {

using GameInputController::GameController;
using GameInputController::Handle;

namespace {

// Formats a point for the log with two decimals, for example "(0.00, -2.40)".
std::string Point(engine::Vec2 p)
{
    char text[64];
    std::snprintf(text, sizeof text, "(%.2f, %.2f)", static_cast<double>(p.x), static_cast<double>(p.y));
    return text;
}

// Looks up an object by name and then the component on it. A missing object and a missing
// component log the same error and both give null, so callers have to test the result.
template <class T> T* Named(engine::World& world, const char* name)
{
    engine::GameObject* object = world.Find(name);
    T* found = object ? object->GetComponent<T>() : nullptr;
    if (!found) engine::Log::Error(std::string("Gamepad sample: no \"") + name + "\" in the scene");
    return found;
}

// Unlike Named, this gives null silently when the button, its "Label" child or the text is absent.
engine::TextMesh* LabelOf(engine::World& world, const char* button)
{
    engine::GameObject* object = world.Find(button);
    engine::GameObject* label = object ? object->FindChild("Label") : nullptr;
    return label ? label->GetComponent<engine::TextMesh>() : nullptr;
}

} // namespace

// --- MeadowWalker ---

void MeadowWalker::Start()
{
    // The place given by the scene becomes the ground point as it is; clamping to the area first
    // happens on a step or in PlaceAt.
    ground_ = {transform().localPosition.x, transform().localPosition.y};
    ShowPicture();
}

void MeadowWalker::SetFaction(Faction value)
{
    faction = value;
    ShowPicture();
}

// Clamps each axis separately and keeps z, which the walker never changes. A hop in progress goes
// on, since its lift is added again in the next Update.
void MeadowWalker::PlaceAt(engine::Vec2 ground)
{
    ground_ = glm::clamp(ground, areaMin, areaMax);
    transform().localPosition = {ground_.x, ground_.y, transform().localPosition.z};
}

// Picks one of four pictures from the faction and whether a wave is running. An invalid sprite
// leaves the current picture in place, so a faction without a waving picture simply keeps the one
// it had.
void MeadowWalker::ShowPicture()
{
    auto* renderer = gameObject().GetComponent<engine::SpriteRenderer>();
    if (!renderer) return;
    const bool waving = IsWaving();
    const engine::Sprite& picture =
        faction == Faction::Hussites ? (waving ? hussitesWave : hussites) : (waving ? crusadersWave : crusaders);
    if (picture.IsValid()) renderer->sprite = picture;
}

void MeadowWalker::Update()
{
    // The pad is looked up anew on each update. Without one the figure stands still, but a hop or
    // wave already begun still runs out.
    const GameController* pad = world().FindObjectOfType<GameController>();
    const float dt = world().engine() ? world().engine()->time().deltaTime : 0.0f;
    engine::Vec2 direction{0.0f};
    if (pad)
    {
        if (pad->horizontal == GameController::Direction::Left) direction.x = -1.0f;
        if (pad->horizontal == GameController::Direction::Right) direction.x = 1.0f;
        if (pad->vertical == GameController::Direction::Up) direction.y = 1.0f;
        if (pad->vertical == GameController::Direction::Down) direction.y = -1.0f;
    }
    const bool walking = direction != engine::Vec2{0.0f};
    // Normalizing keeps diagonals from being faster: (1, 1) becomes about (0.71, 0.71), so the
    // speed stays 3 units per second rather than about 4.24. The walking test also keeps the zero
    // vector away from normalize, which would divide by zero.
    if (walking) ground_ = glm::clamp(ground_ + glm::normalize(direction) * speed * dt, areaMin, areaMax);
    // walking_ still holds the previous update's state here, so the stop is logged once, on the
    // change from walking to standing.
    if (walking_ && !walking) engine::Log::Info("Walker stopped at " + Point(ground_));
    walking_ = walking;

    auto* renderer = gameObject().GetComponent<engine::SpriteRenderer>();
    // Moving straight up or down leaves flipX alone, so the figure keeps facing the way it last
    // went.
    if (renderer && direction.x != 0.0f) renderer->flipX = direction.x < 0.0f; // the pictures face right

    // A press during a hop or a wave is dropped, not queued, so the two never overlap. Walking
    // itself is not blocked by either.
    if (pad && pad->action == GameController::Action::Press && !IsHopping() && !IsWaving())
    {
        if (walking)
        {
            hopLeft_ = hopSeconds;
            engine::Log::Info("Walker hops at " + Point(ground_));
        }
        else
        {
            waveLeft_ = waveSeconds;
            engine::Log::Info("Walker waves at " + Point(ground_));
        }
    }
    float lift = 0.0f;
    if (hopLeft_ > 0.0f)
    {
        hopLeft_ = std::max(hopLeft_ - dt, 0.0f);
        // Half a sine wave over the hop: with hopSeconds 0.45 and 0.225 left, the sine is 1 and
        // the lift is the full 0.55; with nothing left it is back to 0. If hopSeconds is 0, a
        // press leaves hopLeft_ at 0 and this block is skipped, so there is no division by zero.
        lift = hopHeight * std::sin(std::numbers::pi_v<float> * (1.0f - hopLeft_ / hopSeconds));
    }
    if (waveLeft_ > 0.0f) waveLeft_ = std::max(waveLeft_ - dt, 0.0f);
    // Comes after the wave timer, so the standing picture returns in the same update in which the
    // wave ends.
    ShowPicture();
    // Nearer the viewer (lower on the meadow) means a little larger.
    const float depth = (ground_.y - areaMin.y) / std::max(areaMax.y - areaMin.y, 0.01f);
    // Depth runs from 0 at the lower edge to 1 at the upper one, giving scales from 1.1 down to
    // 0.8. With the default area, y = -2.4 gives depth 0.5 and scale 0.95.
    const float scale = 1.1f - 0.3f * depth;
    transform().localScale = {scale, scale, 1.0f};
    // The lift goes only into the drawn position. Adding it to ground_ would accumulate from one
    // update to the next and would also shrink the figure as it rises.
    transform().localPosition = {ground_.x, ground_.y + lift, transform().localPosition.z};
}

// --- HowToAnimation ---

void HowToAnimation::Awake()
{
    const float popIn = 0.35f;
    const float fadeOut = 0.4f;
    // With the default hold of 3.2 seconds a clip lasts 0.35 + 3.2 + 0.4 = 3.95 seconds.
    const float end = popIn + holdSeconds + fadeOut;
    // Setter and getter for the alpha tracks below. An object without a canvas group ignores
    // writes and reads as 0.
    const auto groupAlpha = [](engine::GameObject& o, float v) {
        if (auto* group = o.GetComponent<engine::CanvasGroup>()) group->alpha = v;
    };
    const auto groupAlphaOf = [](const engine::GameObject& o) {
        const auto* group = o.GetComponent<engine::CanvasGroup>();
        return group ? group->alpha : 0.0f;
    };
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->AddState("Idle", nullptr);
    for (const char* scene : {"Overland", "Water"})
        for (const bool touch : {false, true})
        {
            // The clip's name is also its state name: KeyboardOverland, TouchOverland,
            // KeyboardWater and TouchWater. HowTo has to ask for exactly these.
            auto clip = std::make_shared<engine::AnimationClip>(std::string(touch ? "Touch" : "Keyboard") + scene);
            // The scale starts at 0.6, reaches 1 at 0.35 seconds, holds there until 3.55 with the
            // default hold, and eases to 0.92 by the end.
            clip->AddUniformLocalScale(engine::AnimationCurve{{0.0f, 0.6f, 0.0f, 2.4f},
                                                              {popIn, 1.0f, 0.0f, 0.0f},
                                                              {popIn + holdSeconds, 1.0f, 0.0f, 0.0f},
                                                              {end, 0.92f, 0.0f, 0.0f}});
            // The card is fully opaque at 70 percent of the pop-in, about 0.245 seconds, so it is
            // already solid while still growing.
            const engine::AnimationCurve shown{{0.0f, 0.0f, 0.0f, 0.0f},
                                               {popIn * 0.7f, 1.0f, 0.0f, 0.0f},
                                               {popIn + holdSeconds, 1.0f, 0.0f, 0.0f},
                                               {end, 0.0f, 0.0f, 0.0f}};
            // Each clip drives both cards, holding the unused one at alpha 0. Otherwise a card
            // left visible by an earlier clip could show together with the new one.
            clip->AddFloat("alpha", touch ? shown : engine::AnimationCurve::Constant(0.0f, end, 0.0f), groupAlpha,
                           groupAlphaOf, "Touch");
            clip->AddFloat("alpha", touch ? engine::AnimationCurve::Constant(0.0f, end, 0.0f) : shown, groupAlpha,
                           groupAlphaOf, "Keyboard");
            // Raised at the last key, when the card's alpha has reached 0.
            clip->AddEvent(end, "HowToFinished");
            controller->AddState(clip->name, clip);
        }
    gameObject().AddComponent<engine::Animator>(controller);
}

// --- GamepadSample ---

void GamepadSample::Start()
{
    engine::World& w = world();
    auto* pad = w.FindObjectOfType<GameController>(true);
    auto* howTo = w.FindObjectOfType<GameInputController::HowTo>();
    // With an explanation in the scene, it is started in its phone or keyboard form and the pad's
    // active flag is left alone here. Without one, the pad is switched on at once.
    if (howTo)
        howTo->PlayScene(engine::PlatformInfo::Kind() == engine::PlatformKind::Phone);
    else if (pad)
        pad->active = true;

    // The subscriptions are stored in the component because the callbacks capture this. A missing
    // button is logged by Named and the others are still wired.
    if (auto* b = Named<SpriteButton>(w, "Handle button"))
        subscriptions_.push_back(b->onClick.Subscribe([this] { NextHandle(); }));
    if (auto* b = Named<SpriteButton>(w, "Faction button"))
        subscriptions_.push_back(b->onClick.Subscribe([this] { NextFaction(); }));
    if (auto* b = Named<SpriteButton>(w, "Rescale button"))
        subscriptions_.push_back(b->onClick.Subscribe([this] { ShowRescaledCopy(); }));
    if (auto* b = Named<engine::UiButton>(w, "Centre button"))
        subscriptions_.push_back(b->onClick.Subscribe([this] { CentreWalker(); }));
    // The labels are filled from the values the scene loaded, so they are right before the first
    // click.
    ShowHandleLabel();
    ShowFactionLabel();
}

void GamepadSample::NextHandle()
{
    auto* touch = world().FindObjectOfType<GameInputController::TouchController>(true);
    if (!touch) return;
    // Steps through Rosette, Horizontal, Vertical, Cross and back to Rosette. Disabled is not part
    // of the cycle: a stick that starts disabled goes to Rosette through the default case and
    // clicking does not turn it off again.
    switch (touch->handle)
    {
    case Handle::Rosette:
        touch->handle = Handle::Horizontal;
        break;
    case Handle::Horizontal:
        touch->handle = Handle::Vertical;
        break;
    case Handle::Vertical:
        touch->handle = Handle::Cross;
        break;
    default:
        touch->handle = Handle::Rosette;
        break;
    }
    ShowHandleLabel();
}

void GamepadSample::ShowHandleLabel()
{
    auto* touch = world().FindObjectOfType<GameInputController::TouchController>(true);
    engine::TextMesh* label = LabelOf(world(), "Handle button");
    if (!touch || !label) return;
    const char* names[] = {"Páčka: vypnutá", "Páčka: vlevo a vpravo", "Páčka: nahoru a dolů", "Páčka: čtyři směry",
                           "Páčka: osm směrů"};
    // The handle's number is used as an index, so both arrays must keep the order of the Handle
    // values. The clamp keeps an out-of-range value inside the five entries.
    label->text = names[std::clamp(static_cast<int>(touch->handle), 0, 4)];
    const char* logged[] = {"Disabled", "Horizontal", "Vertical", "Cross", "Rosette"};
    engine::Log::Info(std::string("Stick handle: ") + logged[std::clamp(static_cast<int>(touch->handle), 0, 4)]);
}

void GamepadSample::NextFaction()
{
    auto* walker = world().FindObjectOfType<MeadowWalker>();
    if (!walker) return;
    // SetFaction also swaps the picture, so the change shows without waiting for the next Update.
    walker->SetFaction(walker->faction == MeadowWalker::Faction::Hussites ? MeadowWalker::Faction::Crusaders
                                                                          : MeadowWalker::Faction::Hussites);
    ShowFactionLabel();
}

void GamepadSample::ShowFactionLabel()
{
    auto* walker = world().FindObjectOfType<MeadowWalker>();
    engine::TextMesh* label = LabelOf(world(), "Faction button");
    if (!walker || !label) return;
    const bool hussites = walker->faction == MeadowWalker::Faction::Hussites;
    label->text = hussites ? "Postava: husita" : "Postava: křižák";
    engine::Log::Info(hussites ? "Walker faction: Hussites" : "Walker faction: Crusaders");
}

void GamepadSample::ShowRescaledCopy()
{
    auto* meadow = Named<engine::SpriteRenderer>(world(), "Original");
    auto* copy = Named<engine::SpriteRenderer>(world(), "Rescaled copy");
    if (!meadow || !copy || !meadow->sprite.texture) return;
    // Shrunk smoothly, then enlarged pixel by pixel, so the coarse copy shows its pixels on screen.
    const auto small = TextureUtils::ScaleTexture(meadow->sprite.texture, copyWidth, copyHeight, true);
    const auto shown = small ? TextureUtils::ScaleTexture(small, shownWidth, shownHeight, false) : nullptr;
    // Nothing on the copy has been touched yet, so a failed rescale leaves its old sprite, colour
    // and caption.
    if (!shown) return;
    // The source is always the "Original" sprite, so repeated clicks do not degrade the copy
    // further.
    copy->sprite = engine::Sprite::Create(shown);
    copy->color = {1.0f, 1.0f, 1.0f, 1.0f};
    if (engine::GameObject* frame = copy->gameObject().FindChild("Frame"))
        if (auto* picture = frame->GetComponent<engine::SpriteRenderer>()) picture->color = {1.0f, 1.0f, 1.0f, 1.0f};
    if (engine::GameObject* caption = copy->gameObject().FindChild("Caption"))
        if (auto* text = caption->GetComponent<engine::TextMesh>())
            text->text = "Kopie " + std::to_string(copyWidth) + " × " + std::to_string(copyHeight);
    engine::Log::Info("Meadow rescaled to " + std::to_string(copyWidth) + " x " + std::to_string(copyHeight) +
                      ", shown at " + std::to_string(shownWidth) + " x " + std::to_string(shownHeight));
}

void GamepadSample::CentreWalker()
{
    if (auto* walker = world().FindObjectOfType<MeadowWalker>())
    {
        // This is the middle of the default area: x halfway between -7.4 and 7.4, y halfway
        // between -4.2 and -0.6. PlaceAt clamps it if the scene sets another area.
        walker->PlaceAt({0.0f, -2.4f});
        engine::Log::Info("Walker back at " + Point(walker->Ground()));
    }
}

// --- registration ---

void RegisterGamepadSampleComponents(engine::ComponentRegistry& types)
{
    using engine::FieldReader;
    using namespace GameInputController;
    types.Register<TouchController>("TouchController", [](TouchController& c, FieldReader& f) {
        f.ReadEnum("handle", c.handle,
                   {{"Disabled", Handle::Disabled},
                    {"Horizontal", Handle::Horizontal},
                    {"Vertical", Handle::Vertical},
                    {"Cross", Handle::Cross},
                    {"Rosette", Handle::Rosette}});
        f.ReadEnum("trigger", c.trigger, {{"Disabled", Trigger::Disabled}, {"Enabled", Trigger::Enabled}});
        f.Read("size", c.size);
        // The component stores a Color32 while the field is read as a float Color, so the value is
        // converted out, read over and converted back.
        engine::Color color = c.color.ToColor();
        f.Read("color", color);
        c.color = engine::Color32::FromColor(color);
        f.Read("spriteHandleDefault", c.spriteHandleDefault);
        f.Read("spriteHandleDirection", c.spriteHandleDirection);
        f.Read("spriteTriggerPress", c.spriteTriggerPress);
    });
    types.Register<GameController>("GameController", [](GameController& c, FieldReader& f) {
        f.Read("spaceAndUp", c.spaceAndUp);
        f.Read("active", c.active);
    });
    types.Register<TouchInput>("TouchInput");
    types.Register<HowTo>("HowTo", [](HowTo& c, FieldReader& f) {
        f.ReadEnum("scene", c.scene,
                   {{"Disabled", HowTo::Scene::Disabled},
                    {"Overland", HowTo::Scene::Overland},
                    {"Water", HowTo::Scene::Water}});
    });
    types.Register<SpriteButton>("SpriteButton", [](SpriteButton& c, FieldReader& f) {
        f.Read("interactable", c.interactable);
        f.Read("disableAfterClicked", c.disableAfterClicked);
        f.Read("hoverTint", c.hoverTint);
        f.Read("hoverSprite", c.hoverSprite);
        f.Read("activeTint", c.activeTint);
        f.Read("activeSprite", c.activeSprite);
        f.Read("disabledTint", c.disabledTint);
        f.Read("disabledSprite", c.disabledSprite);
    });
    types.Register<UIButtonHighlightFade>("UIButtonHighlightFade", [](UIButtonHighlightFade& c, FieldReader& f) {
        f.Read("fadeDuration", c.fadeDuration);
    });
    types.Register<MeadowWalker>("MeadowWalker", [](MeadowWalker& c, FieldReader& f) {
        f.Read("speed", c.speed);
        f.Read("areaMin", c.areaMin);
        f.Read("areaMax", c.areaMax);
        f.Read("hopHeight", c.hopHeight);
        f.Read("hopSeconds", c.hopSeconds);
        f.Read("waveSeconds", c.waveSeconds);
        f.Read("hussites", c.hussites);
        f.Read("hussitesWave", c.hussitesWave);
        f.Read("crusaders", c.crusaders);
        f.Read("crusadersWave", c.crusadersWave);
        // Sets the member directly instead of calling SetFaction; MeadowWalker::Start draws the
        // matching picture later.
        f.ReadEnum("faction", c.faction,
                   {{"Hussites", MeadowWalker::Faction::Hussites}, {"Crusaders", MeadowWalker::Faction::Crusaders}});
    });
    types.Register<HowToAnimation>("HowToAnimation",
                                   [](HowToAnimation& c, FieldReader& f) { f.Read("holdSeconds", c.holdSeconds); });
    types.Register<GamepadSample>("GamepadSample", [](GamepadSample& c, FieldReader& f) {
        f.Read("copyWidth", c.copyWidth);
        f.Read("copyHeight", c.copyHeight);
        f.Read("shownWidth", c.shownWidth);
        f.Read("shownHeight", c.shownHeight);
    });
}

} // namespace gamepad_sample
