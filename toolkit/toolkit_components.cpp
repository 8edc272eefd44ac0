#include "toolkit/toolkit_components.hpp"

#include "engine/core/component_registry.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/scene/field_reader.hpp"
#include "engine/ui/ui_image.hpp"
#include "toolkit/levitate.hpp"
#include "toolkit/pop_in_on_enable.hpp"
#include "toolkit/screen_fader.hpp"
#include "toolkit/shrink_in_on_enable.hpp"

using engine::FieldReader;

namespace {

void ReadDelay(FieldReader& f, float& delay)
{
    f.Read("initialDelay", delay);
    if (!(delay >= 0.0f)) f.Fail("initialDelay", "must be 0 or more");
}

} // namespace

void ReadScreenFaderFields(ScreenFader& fader, FieldReader& f)
{
    f.Read("defaultFadeColor", fader.defaultFadeColor);
    f.Read("duration", fader.duration);
    if (!(fader.duration >= 0.0f)) f.Fail("duration", "must be 0 or more");
    f.Read("progression", fader.progression);
}

void RegisterMotionComponents(engine::ComponentRegistry& types)
{
    types.Register<PopInOnEnable>("PopInOnEnable", [](PopInOnEnable& c, FieldReader& f) {
        ReadDelay(f, c.initialDelay);
        f.Read("withFadeIn", c.withFadeIn);
    });
    types.Register<ShrinkInOnEnable>("ShrinkInOnEnable",
                                     [](ShrinkInOnEnable& c, FieldReader& f) { ReadDelay(f, c.initialDelay); });
    types.Register<Levitate>("Levitate", [](Levitate& c, FieldReader& f) {
        f.Read("speed", c.speed);
        f.Read("amplitude", c.amplitude);
        f.Read("randomizeOnEnable", c.randomizeOnEnable);
    });
}
