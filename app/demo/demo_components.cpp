/*
 * Small behaviours for a demo scene: a box dragged with the pointer, a slot that lights up while a
 * box is inside, a pulsing object and a click sound. They don't call each other; box and slot meet
 * only through physics triggers and the "Draggable" tag. RegisterDemoComponents ties each type to
 * the name and fields that scene data uses.
 */
#include "app/demo/demo_components.hpp"

#include "app/demo/demo_page_host.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/component_registry.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/collider_2d.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody_2d.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/text_mesh.hpp"
#include "engine/scene/field_reader.hpp"
#include "engine/tween/tween.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/ui_button.hpp"

namespace demo {

using namespace engine;

void DragBox::Awake()
{
    body_ = gameObject().GetComponent<Rigidbody2D>();
}

void DragBox::Update()
{
    Input* input = Input::Current();
    Physics* physics = Physics::Current();
    Camera* camera = Camera::Main();
    // Without any one of these the box can't be dragged, so the frame is skipped.
    if (!input || !physics || !camera || !body_) return;
    const Vec3 pointer = camera->ScreenToWorld(input->PointerPosition());
    const Vec2 here(transform().Position());
    if (input->PointerWentDown())
    {
        const EventSystem* ui = EventSystem::Current();
        // The layer number becomes a bit mask: layer 3 gives 8, so only colliders on that layer
        // are hit.
        Collider2D* hit = physics->OverlapPoint(Vec2(pointer), 1 << dragLayer);
        // Every box runs this test, so the hit must be this very object, and a press on UI above
        // it doesn't count.
        if (hit && &hit->gameObject() == &gameObject() && !(ui && ui->IsPointerOverUi()))
        {
            dragging_ = true;
            // Keeps the grabbed point under the pointer. A box at (2, 1) grabbed at (2.5, 1)
            // stores (-0.5, 0), so its first target is where it already is.
            grabOffset_ = here - Vec2(pointer);
            Tween::Scale(transform(), 0.9f, 0.12f).SetEase(Ease::OutQuad);
        }
    }
    if (dragging_)
    {
        // Follow the pointer smoothly rather than snapping to it.
        const Vec2 target = Vec2(pointer) + grabOffset_;
        // The share of the remaining distance covered this frame: a third at 1/60 s. From 0.05 s
        // upwards it is capped at 1, so a slow frame can't carry the box past the pointer.
        const float follow = std::min(1.0f, 20.0f * Engine::Current().time().deltaTime);
        body_->MovePosition(here + (target - here) * follow);
    }
    // Tests only the release, not what lies under the pointer, so a drag also ends over UI.
    if (dragging_ && input->PointerWentUp())
    {
        dragging_ = false;
        Tween::Scale(transform(), 0.8f, 0.2f).SetEase(Ease::OutBack);
    }
}

void GlowingSlot::Awake()
{
    sprite_ = gameObject().GetComponent<SpriteRenderer>();
    // A label that is already set is kept; otherwise one is looked for among the children, since
    // scene data doesn't supply it.
    if (!label) label = gameObject().GetComponentInChildren<TextMesh>(true);
    Show(false);
}

void GlowingSlot::OnTriggerEnter2D(Collider2D& other)
{
    // The tag is tested first, so other objects aren't counted. Only the step from 0 to 1 lights
    // the slot.
    if (other.gameObject().CompareTag("Draggable") && ++inside_ == 1) Show(true);
}

void GlowingSlot::OnTriggerExit2D(Collider2D& other)
{
    // With two boxes inside, the first to leave takes the count from 2 to 1 and the slot stays
    // lit. The test above zero keeps an unmatched exit from making the count negative.
    if (other.gameObject().CompareTag("Draggable") && inside_ > 0 && --inside_ == 0) Show(false);
}

void GlowingSlot::Show(bool on)
{
    if (SpriteRenderer* sprite = sprite_.Get())
    {
        // Ends a tint still running, so quick changes don't leave two tweens setting the same
        // colour.
        Tween::Kill(*sprite);
        Tween::Tint(*sprite, on ? lit : idle, 0.2f).SetEase(Ease::OutCubic);
    }
    if (TextMesh* text = label.Get()) text->text = on ? "Karta je v poli!" : "Sem přetáhni kartu";
}

void Bouncer::Start()
{
    transform().localScale = Vec3(baseScale, baseScale, 1.0f);
    Grow();
}

// One pulse up and back, half a period each; at a base scale of 1 it peaks at 1.18. The next pulse
// starts from the completion callback, so the cycle repeats without a loop or Update.
void Bouncer::Grow()
{
    Tween::Scale(transform(), baseScale * 1.18f, period * 0.5f).SetEase(Ease::OutBack).OnComplete(*this, [this] {
        Tween::Scale(transform(), baseScale, period * 0.5f).SetEase(Ease::InOutCubic).OnComplete(*this, [this] {
            Grow();
        });
    });
}

void ClickSound::Start()
{
    if (!source) source = world().FindObjectOfType<AudioSource>();
    if (auto* button = gameObject().GetComponent<UiButton>())
    {
        // The handler looks up the source at each click, so a source that has gone just means
        // silence.
        clicked_ = button->onClick.Subscribe([this] {
            if (AudioSource* s = source.Get()) s->PlayOneShot(clip);
        });
    }
}

// The names are the link to scene data: renaming a type or field string here means changing the
// scenes too.
void RegisterDemoComponents(ComponentRegistry& types)
{
    types.Register<DragBox>("DragBox", [](DragBox& c, FieldReader& f) { f.Read("dragLayer", c.dragLayer); });
    types.Register<GlowingSlot>("GlowingSlot", [](GlowingSlot& c, FieldReader& f) {
        f.Read("idle", c.idle);
        f.Read("lit", c.lit);
    });
    types.Register<Bouncer>("Bouncer", [](Bouncer& c, FieldReader& f) {
        f.Read("period", c.period);
        f.Read("baseScale", c.baseScale);
    });
    types.Register<ClickSound>("ClickSound", [](ClickSound& c, FieldReader& f) { f.Read("clip", c.clip); });
    types.Register<DemoPageHost>("DemoPageHost", [](DemoPageHost&, FieldReader&) {});
    types.Register<DemoContestButton>("DemoContestButton",
                                      [](DemoContestButton& c, FieldReader& f) { f.Read("score", c.score); });
    types.Register<DemoLinkButton>("DemoLinkButton", [](DemoLinkButton& c, FieldReader& f) { f.Read("url", c.url); });
}

} // namespace demo
