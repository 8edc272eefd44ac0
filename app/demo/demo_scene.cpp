#include "app/demo/demo_scene.hpp"

#include "app/demo/demo_components.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/engine.hpp"
#include "engine/physics/box_collider_2d.hpp"
#include "engine/physics/rigidbody_2d.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/text_mesh.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_button.hpp"
#include "engine/ui/ui_image.hpp"
#include "engine/ui/ui_text.hpp"

#include <filesystem>

namespace demo {

using namespace engine;

namespace {

constexpr int kDragLayer = 8;

std::string ContentFile(const std::string& relative)
{
    return (std::filesystem::path(Engine::Current().config().contentDir) / relative).string();
}

GameObject& AddSprite(World& world, const char* name, const char* picture, Vec3 position, int order,
                      float rotation = 0.0f, GameObject* parent = nullptr)
{
    GameObject& o = world.CreateObject(name, parent);
    o.transform().localPosition = position;
    o.transform().localEulerAngles = {0.0f, 0.0f, rotation};
    o.AddComponent<SpriteRenderer>(Sprite::Load(picture)).sortingOrder = order;
    return o;
}

UiText& AddUiText(World& world, GameObject& parent, const char* name, std::string text, Vec2 anchor, Vec2 position,
                  Vec2 size, float fontSize)
{
    GameObject& o = world.CreateObject(name, &parent);
    RectTransform::Of(o).Set(anchor, anchor, anchor, position, size);
    auto& label = o.AddComponent<UiText>(std::move(text));
    label.fontSize = fontSize;
    return label;
}

void BuildWorld(World& world)
{
    GameObject& cameraObject = world.CreateObject("Main Camera");
    cameraObject.SetTag("MainCamera");
    auto& camera = cameraObject.AddComponent<Camera>();
    camera.orthographicSize = 4.5f; // the 16 x 9 design frame
    camera.backgroundColor = {0.18f, 0.12f, 0.09f, 1.0f};
    auto& audio = cameraObject.AddComponent<AudioSource>();

    AddSprite(world, "Background", "pictures/backgrounds/level_03_vysehrad.png", {0, 0, 0}, -100);

    // Three cards fanned out: the sorting order, not the creation order, puts the right one on top.
    AddSprite(world, "Card on top", "pictures/cards/hussites_jan_zizka.png", {-4.2f, -1.0f, 0}, 3, -12.0f);
    AddSprite(world, "Card in the middle", "pictures/cards/crusaders_rytir.png", {-5.2f, -0.8f, 0}, 2, 0.0f);
    AddSprite(world, "Card below", "pictures/cards/hussites_valecny_vuz.png", {-6.2f, -1.0f, 0}, 1, 12.0f);

    GameObject& emblem =
        AddSprite(world, "Bouncing emblem", "pictures/emblems/faction_hussites.png", {0.0f, 1.2f, 0}, 5);
    emblem.AddComponent<Bouncer>().baseScale = 0.45f;

    GameObject& slot =
        AddSprite(world, "Trigger slot", "pictures/battle/battlefield_slot_hussites.png", {4.6f, -1.0f, 0}, 4);
    auto& slotArea = slot.AddComponent<BoxCollider2D>();
    slotArea.size = {2.0f, 2.8f};
    slotArea.isTrigger = true;
    GameObject& slotLabel = world.CreateObject("Slot label", &slot);
    slotLabel.transform().localPosition = {0.0f, -1.85f, 0.0f};
    auto& slotText = slotLabel.AddComponent<TextMesh>("Sem přetáhni kartu");
    slotText.fontSize = 0.32f;
    slotText.sortingOrder = 6;
    auto& glow = slot.AddComponent<GlowingSlot>();
    glow.label = slotText;

    GameObject& box = AddSprite(world, "Drag card", "pictures/card_backs/crusaders_melee.png", {0.8f, -1.6f, 0}, 7);
    box.transform().localScale = {0.8f, 0.8f, 1.0f};
    box.SetLayer(kDragLayer);
    box.SetTag("Draggable");
    auto& boxArea = box.AddComponent<BoxCollider2D>();
    boxArea.size = {2.0f, 2.8f};
    boxArea.isTrigger = true;
    box.AddComponent<Rigidbody2D>();
    box.AddComponent<DragBox>().dragLayer = kDragLayer;

    GameObject& title = world.CreateObject("World title");
    title.transform().localPosition = {0.0f, 3.7f, 0.0f};
    auto& titleText = title.AddComponent<TextMesh>("Kalich — ukázka enginu");
    titleText.fontSize = 0.55f;
    titleText.bold = true;
    titleText.sortingOrder = 10;
    titleText.color = {0.98f, 0.93f, 0.8f, 1.0f};

    // The UI overlay: a caption with colour markup and a button that plays a sound.
    GameObject& canvasObject = world.CreateObject("Canvas");
    canvasObject.AddComponent<Canvas>();
    auto& caption = AddUiText(world, canvasObject, "Caption",
                              "Karty se kreslí podle <color=yellow>pořadí vrstev</color>, znak skáče "
                              "s křivkou <color=orange>OutBack</color>.\nPřetáhni <color=#8fd3ff>modrou kartu</color> "
                              "do pole, rozsvítí se. Tlačítko zahraje zvuk.",
                              {0.5f, 0.0f}, {0.0f, 40.0f}, {1500.0f, 110.0f}, 34.0f);
    caption.horizontalAlignment = HorizontalAlignment::Center;
    caption.color = {1.0f, 0.97f, 0.9f, 1.0f};
    caption.raycastTarget = false;

    GameObject& buttonObject = world.CreateObject("Sound button", &canvasObject);
    RectTransform::Of(buttonObject).Set({1, 1}, {1, 1}, {1, 1}, {-40.0f, -40.0f}, {360.0f, 110.0f});
    buttonObject.AddComponent<UiImage>(Sprite::Load("pictures/ui/button_wide_normal.png"));
    auto& button = buttonObject.AddComponent<UiButton>();
    button.transition = SelectableTransition::SpriteSwap;
    button.spriteState.highlightedSprite = Sprite::Load("pictures/ui/button_wide_highlighted.png");
    button.spriteState.pressedSprite = Sprite::Load("pictures/ui/button_wide_pressed.png");
    auto& buttonLabel = AddUiText(world, buttonObject, "Label", "Zahrát zvuk", {0.5f, 0.5f}, {0, 0}, {340, 100}, 38.0f);
    buttonLabel.horizontalAlignment = HorizontalAlignment::Center;
    buttonLabel.verticalAlignment = VerticalAlignment::Middle;
    buttonLabel.bold = true;
    buttonLabel.raycastTarget = false;
    auto& sound = buttonObject.AddComponent<ClickSound>();
    sound.clip = AudioClip::Load(ContentFile("sounds/uiClick.ogg"));
    sound.source = audio;
}

} // namespace

void RegisterDemoScenes(SceneManager& scenes)
{
    scenes.Register("0 Demo", BuildWorld);
}

} // namespace demo
