#pragma once
#include "tools/synth/rng.hpp"
#include "tools/synth/wavetable.hpp"

#include <map>
#include <string_view>
#include <utility>
#include <vector>

namespace synth {

/// The period voices of the score: plucked lute and harp (Karplus-Strong), recorder, shawm,
/// bagpipe drone and portative organ (band-limited wavetables), bell, and two drums.
enum class Instrument
{
    Lute,
    Harp,
    Recorder,
    Shawm,
    Drone,
    Organ,
    Bell,
    BigDrum,
    Tabor,
};

/// Throws DescriptionError listing the known names.
Instrument ParseInstrument(std::string_view name);

struct NoteRequest
{
    double seconds = 0.5; ///< how long the note is held (a pluck is damped after it)
    double hz = 440.0;
    double velocity = 1.0; ///< about 0.3 (soft) to 1.5 (accented)
};

/// Renders single notes; keeps the wavetables it has built for reuse.
class InstrumentBank
{
  public:
    /// The note from its onset, including its release or ring-out; peak about velocity.
    std::vector<float> Render(Instrument instrument, const NoteRequest& note, Rng& rng);

  private:
    const Wavetable& Table(Instrument instrument, double hz);

    std::vector<float> Plucked(const NoteRequest& note, Rng& rng, bool harp);
    std::vector<float> Wind(Instrument instrument, const NoteRequest& note, Rng& rng);
    std::vector<float> Bell(const NoteRequest& note, Rng& rng);
    std::vector<float> Drum(const NoteRequest& note, Rng& rng, bool tabor);

    std::map<std::pair<int, long>, Wavetable> tables_;
};

} // namespace synth
