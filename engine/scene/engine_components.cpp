#include "engine/scene/engine_components.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/core/component_registry.hpp"
#include "engine/physics/box_collider_2d.hpp"
#include "engine/physics/rigidbody_2d.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/sorting_group.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/text_mesh.hpp"
#include "engine/scene/field_reader.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/ui_button.hpp"
#include "engine/ui/ui_image.hpp"
#include "engine/ui/ui_text.hpp"

namespace engine {

namespace {

// Takes the base type, so the sprite and text mesh readers accept the same three keys. A key added
// here becomes valid for both.
void ReadSorting(Renderable& r, FieldReader& f)
{
    f.Read("sortingLayer", r.sortingLayer);
    f.Read("sortingOrder", r.sortingOrder);
    f.Read("visible", r.visible);
}

// Does for UiImage and UiText what ReadSorting does for the scene renderers.
void ReadGraphic(UiGraphic& g, FieldReader& f)
{
    f.Read("color", g.color);
    f.Read("raycastTarget", g.raycastTarget);
}

ComponentRegistry MakeEngineComponents()
{
    ComponentRegistry r;
    r.Register<Camera>("Camera", [](Camera& c, FieldReader& f) {
        f.Read("orthographicSize", c.orthographicSize);
        f.Read("backgroundColor", c.backgroundColor);
    });
    r.Register<SpriteRenderer>("SpriteRenderer", [](SpriteRenderer& c, FieldReader& f) {
        f.Read("sprite", c.sprite);
        f.Read("color", c.color);
        f.Read("flipX", c.flipX);
        f.Read("flipY", c.flipY);
        f.Read("effectAmount", c.effectAmount);
        ReadSorting(c, f);
    });
    r.Register<TextMesh>("TextMesh", [](TextMesh& c, FieldReader& f) {
        f.Read("text", c.text);
        f.Read("fontSize", c.fontSize);
        f.Read("color", c.color);
        f.ReadEnum("alignment", c.alignment,
                   {{"Left", HorizontalAlignment::Left},
                    {"Center", HorizontalAlignment::Center},
                    {"Right", HorizontalAlignment::Right}});
        f.ReadEnum("anchor", c.anchor,
                   {{"Top", VerticalAlignment::Top},
                    {"Middle", VerticalAlignment::Middle},
                    {"Bottom", VerticalAlignment::Bottom}});
        f.Read("bold", c.bold);
        f.Read("richText", c.richText);
        f.Read("wrapWidth", c.wrapWidth);
        f.Read("outlineColor", c.outlineColor);
        f.Read("outlineWidth", c.outlineWidth);
        ReadSorting(c, f);
    });
    r.Register<SortingGroup>("SortingGroup", [](SortingGroup& c, FieldReader& f) {
        f.Read("sortingLayer", c.sortingLayer);
        f.Read("sortingOrder", c.sortingOrder);
    });
    r.Register<BoxCollider2D>("BoxCollider2D", [](BoxCollider2D& c, FieldReader& f) {
        f.Read("size", c.size);
        f.Read("offset", c.offset);
        f.Read("isTrigger", c.isTrigger);
    });
    r.Register<Rigidbody2D>("Rigidbody2D", [](Rigidbody2D& c, FieldReader& f) {
        RigidbodyType2D type = c.bodyType();
        f.ReadEnum("bodyType", type,
                   {{"Dynamic", RigidbodyType2D::Dynamic},
                    {"Kinematic", RigidbodyType2D::Kinematic},
                    {"Static", RigidbodyType2D::Static}});
        c.SetBodyType(type);
        f.Read("gravityScale", c.gravityScale);
    });
    r.Register<AudioSource>("AudioSource", [](AudioSource& c, FieldReader& f) {
        f.Read("clip", c.clip);
        f.Read("loop", c.loop);
        f.Read("playOnEnable", c.playOnEnable);
    });
    r.Register<Canvas>("Canvas", [](Canvas& c, FieldReader& f) {
        f.Read("referenceResolution", c.referenceResolution);
        f.Read("matchWidthOrHeight", c.matchWidthOrHeight);
        f.Read("fitReferenceFrame", c.fitReferenceFrame);
        f.Read("sortingOrder", c.sortingOrder);
    });
    r.Register<CanvasGroup>("CanvasGroup", [](CanvasGroup& c, FieldReader& f) {
        f.Read("alpha", c.alpha);
        f.Read("interactable", c.interactable);
        f.Read("blocksRaycasts", c.blocksRaycasts);
        f.Read("ignoreParentGroups", c.ignoreParentGroups);
    });
    r.Register<UiImage>("UiImage", [](UiImage& c, FieldReader& f) {
        f.Read("sprite", c.sprite);
        f.Read("preserveAspect", c.preserveAspect);
        ReadGraphic(c, f);
    });
    r.Register<UiText>("UiText", [](UiText& c, FieldReader& f) {
        f.Read("text", c.text);
        f.Read("fontSize", c.fontSize);
        f.Read("bold", c.bold);
        f.Read("richText", c.richText);
        f.Read("wrap", c.wrap);
        f.ReadEnum("horizontalAlignment", c.horizontalAlignment,
                   {{"Left", HorizontalAlignment::Left},
                    {"Center", HorizontalAlignment::Center},
                    {"Right", HorizontalAlignment::Right}});
        f.ReadEnum("verticalAlignment", c.verticalAlignment,
                   {{"Top", VerticalAlignment::Top},
                    {"Middle", VerticalAlignment::Middle},
                    {"Bottom", VerticalAlignment::Bottom}});
        f.Read("outlineColor", c.outlineColor);
        f.Read("outlineWidth", c.outlineWidth);
        ReadGraphic(c, f);
    });
    r.Register<UiButton>("UiButton", [](UiButton& c, FieldReader& f) {
        f.Read("interactable", c.interactable);
        f.ReadEnum("transition", c.transition,
                   {{"None", SelectableTransition::None},
                    {"ColorTint", SelectableTransition::ColorTint},
                    {"SpriteSwap", SelectableTransition::SpriteSwap}});
        f.Read("highlightedSprite", c.spriteState.highlightedSprite);
        f.Read("pressedSprite", c.spriteState.pressedSprite);
        f.Read("selectedSprite", c.spriteState.selectedSprite);
        f.Read("disabledSprite", c.spriteState.disabledSprite);
    });
    return r;
}

} // namespace

const ComponentRegistry& EngineComponents()
{
    // A local static is built once, on first use, even when several threads call at the same time.
    // The reference stays valid until the program's statics are destroyed.
    static const ComponentRegistry components = MakeEngineComponents();
    return components;
}

} // namespace engine
