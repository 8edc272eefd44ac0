/*
 * Lowers a source's volume frame by frame in a coroutine that the host component runs. The source
 * is held by handle and checked again after every wait, because it may be destroyed between
 * frames.
 */
#include "toolkit/audio_src_extensions.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/world.hpp"
#include "toolkit/smooth_step.hpp"

namespace {
engine::Sequence FadeOut(engine::Handle<engine::AudioSource> source, float length, const engine::Time* time)
{
    const float startVolume = source->volume();
    float t = 0.0f;
    while (t <= length)
    {
        if (!source) co_return;
        source->SetVolume(startVolume * (1.0f - SmoothStep01(t, length)));
        co_await engine::NextFrame{};
        t += time->deltaTime;
    }
    if (!source) co_return;
    source->Stop();
    // Restored after the stop, so the next playback starts at the old volume without a burst now.
    source->SetVolume(startVolume);
}
} // namespace

engine::SequenceId AudioSrcExtensions::StopWithFadeOut(engine::AudioSource& audioSrc, float fadeOutLength,
                                                       engine::Component& host)
{
    return host.StartSequence(
        FadeOut(engine::Handle<engine::AudioSource>(audioSrc), fadeOutLength, &host.world().time()));
}
