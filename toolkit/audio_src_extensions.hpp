#pragma once
#include "engine/core/component.hpp"

namespace engine {
class AudioSource;
}

/// A fade-out for any audio source.
class AudioSrcExtensions
{
  public:
    /// Fades the source from its current volume to silence over `fadeOutLength` seconds of game
    /// time (3u^2 - 2u^3), then stops it and puts its volume back. The fade is a sequence owned by
    /// `host` and ends with it; returns its id (0 when `host` cannot run sequences).
    static engine::SequenceId StopWithFadeOut(engine::AudioSource& audioSrc, float fadeOutLength,
                                              engine::Component& host);
};
