#pragma once
#include "tools/synth/instrument_bank.hpp"
#include "tools/synth/note_sequence.hpp"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace synth {

struct MusicVoice
{
    Instrument instrument = Instrument::Lute;
    NoteSequence sequence;
    double gainDb = 0.0;
    double pan = 0.0;        ///< -1 left .. 1 right
    int transpose = 0;       ///< semitones
    double legato = 0.92;    ///< share of each note's length that is held
    double humanise = 0.004; ///< seconds of timing spread
    double reverbSend = 1.0;
};

/// A piece from note sequences: several voices on period instruments, a shared room,
/// and for loops a seamless join (the ring-out of the end is folded onto the start).
struct MusicScore
{
    std::uint64_t seed = 1;
    double tempo = 100.0; ///< beats per minute
    int channels = 2;
    bool loop = true;
    double tail = 3.0; ///< seconds rendered after the last beat of a piece that does not loop
    double reverbSize = 0.6, reverbDamping = 0.5, reverbWidth = 0.8, reverbMix = 0.2;
    std::vector<MusicVoice> voices;

    double Seconds() const;
};

/// Throws DescriptionError naming the field; every voice must last the same number of beats.
MusicScore ParseMusicScore(const nlohmann::json& description, const std::string& path);

/// Interleaved samples before mastering; a loop is exactly Seconds() long.
std::vector<float> RenderMusic(const MusicScore& score);

} // namespace synth
