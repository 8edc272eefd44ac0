#pragma once
#include "engine/audio/audio_clip.hpp"
#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"

namespace engine {
class AudioSource;
class ComponentRegistry;
class Rigidbody2D;
class SpriteRenderer;
class TextMesh;
} // namespace engine

namespace demo {

/// A card the pointer can pick up on its physics layer and drag around the world.
class DragBox : public engine::Component
{
  public:
    int dragLayer = 8;

  protected:
    void Awake() override;
    void Update() override;

  private:
    engine::Handle<engine::Rigidbody2D> body_;
    bool dragging_ = false;
    engine::Vec2 grabOffset_{0.0f};
};

/// A trigger area that lights up while something is inside it; its label is the first world text
/// among its children unless set.
class GlowingSlot : public engine::Component
{
  public:
    engine::Color idle{1.0f, 1.0f, 1.0f, 0.75f};
    engine::Color lit{1.0f, 0.85f, 0.3f, 1.0f};
    engine::Handle<engine::TextMesh> label;

  protected:
    void Awake() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;
    void OnTriggerExit2D(engine::Collider2D& other) override;

  private:
    void Show(bool on);
    engine::Handle<engine::SpriteRenderer> sprite_;
    int inside_ = 0;
};

/// Bounces its object's scale with an OutBack ease, over and over.
class Bouncer : public engine::Component
{
  public:
    float period = 1.2f;
    float baseScale = 1.0f;

  protected:
    void Start() override;

  private:
    void Grow();
};

/// Plays a clip on the scene's audio source (the first in the world unless set) when its button is
/// clicked.
class ClickSound : public engine::Component
{
  public:
    engine::AudioClip clip;
    engine::Handle<engine::AudioSource> source;

  protected:
    void Start() override;

  private:
    engine::Subscription clicked_;
};

/// Makes the demo's components known to object descriptions under their type names.
void RegisterDemoComponents(engine::ComponentRegistry& types);

} // namespace demo
