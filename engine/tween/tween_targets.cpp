// The factories for drawing, UI and audio values, kept apart from the tween runner so that it
// depends on none of those modules.
#include "engine/audio/audio_source.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/tween/tween.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/ui_graphic.hpp"

namespace engine {

// The lambdas run in later frames, so they keep a pointer to the component, which must still exist
// whenever they are called. The runner tests the target before it touches a track.
Tween Tween::Tint(SpriteRenderer& sprite, Color color, float seconds)
{
    SpriteRenderer* s = &sprite;
    return To(
        sprite, [s] { return s->color; }, [s](Color c) { s->color = c; }, color, seconds);
}

// Writes the alpha channel only, so a colour change made elsewhere meanwhile is kept. A Tint on
// the same sprite writes alpha too, and of the two the one that runs later in a frame wins.
Tween Tween::Fade(SpriteRenderer& sprite, float alpha, float seconds)
{
    SpriteRenderer* s = &sprite;
    return To(
        sprite, [s] { return s->color.a; }, [s](float a) { s->color.a = a; }, alpha, seconds);
}

Tween Tween::Tint(UiGraphic& graphic, Color color, float seconds)
{
    UiGraphic* g = &graphic;
    return To(
        graphic, [g] { return g->color; }, [g](Color c) { g->color = c; }, color, seconds);
}

Tween Tween::Fade(UiGraphic& graphic, float alpha, float seconds)
{
    UiGraphic* g = &graphic;
    return To(
        graphic, [g] { return g->color.a; }, [g](float a) { g->color.a = a; }, alpha, seconds);
}

// Fades a whole subtree with one value, because EffectOn multiplies this alpha into everything
// below the group; the graphics' own colours stay as they are.
Tween Tween::Fade(CanvasGroup& group, float alpha, float seconds)
{
    CanvasGroup* g = &group;
    return To(
        group, [g] { return g->alpha; }, [g](float a) { g->alpha = a; }, alpha, seconds);
}

Tween Tween::Volume(AudioSource& source, float volume, float seconds)
{
    AudioSource* s = &source;
    return To(
        source, [s] { return s->volume(); }, [s](float v) { s->SetVolume(v); }, volume, seconds);
}

} // namespace engine
