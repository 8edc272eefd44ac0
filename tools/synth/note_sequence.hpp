#pragma once
#include <string_view>
#include <vector>

namespace synth {

/// One sounding note (or chord) of a voice, in beats from the start of the piece.
struct Note
{
    double beat = 0.0;
    double beats = 1.0;
    std::vector<int> midi;
    bool accent = false;
};

/// A voice's notes parsed from text such as "D4:2 F4:1 [G4 A4]x2 r:1/2 D3+A3:4!".
///  - a note is a letter A-G, optional # or b, an octave digit (C4 is middle C); "r" is a rest;
///  - "+" joins notes into a chord; ":" gives the length in beats (whole, decimal or a/b),
///    which carries on to the following notes until changed; a trailing "!" accents the note;
///  - "[ ... ]xN" repeats a group N times (N defaults to 2); "|" bar lines are ignored.
struct NoteSequence
{
    std::vector<Note> notes;
    double lengthBeats = 0.0;
};

/// Throws DescriptionError naming the token and its position when the text is malformed.
NoteSequence ParseNoteSequence(std::string_view text);

/// "D4" -> 62; throws DescriptionError on anything else.
int ParsePitch(std::string_view name);

} // namespace synth
