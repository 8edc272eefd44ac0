/*
 * Checks pitch names and the text notation for note sequences. ParseNoteSequence turns a text into
 * notes, each with an onset beat, a length, its pitches and an accent, and also gives the total
 * length in beats. One table-driven suite holds texts that must parse and another holds texts that
 * must be refused with a telling message; each row's name becomes part of its test's name.
 */
#include "tools/synth/json_fields.hpp"
#include "tools/synth/note_sequence.hpp"

#include <gtest/gtest.h>
#include <ostream>

namespace {

using synth::ParseNoteSequence;

TEST(NotePitch, NamesMapToMidiNumbers)
{
    // C4 is 60 and an octave is 12 steps, so F#5 is 60 + 12 + 6 = 78 and Bb2 is 36 + 10 = 46.
    // Lower-case letters are accepted too.
    EXPECT_EQ(synth::ParsePitch("C4"), 60);
    EXPECT_EQ(synth::ParsePitch("A4"), 69);
    EXPECT_EQ(synth::ParsePitch("F#5"), 78);
    EXPECT_EQ(synth::ParsePitch("Bb2"), 46);
    EXPECT_EQ(synth::ParsePitch("c0"), 12);
}

// beats and firstMidi run in parallel with one entry per sounding note. Rests get no entry but do
// count towards length.
struct SequenceCase
{
    const char* name;
    const char* text;
    std::vector<double> beats;  // onset of each sounding note
    std::vector<int> firstMidi; // lowest pitch of each note
    double length;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case as text instead
// of raw bytes.
void PrintTo(const SequenceCase& c, std::ostream* out)
{
    *out << c.name << " \"" << c.text << "\"";
}

class NoteSequenceParses : public ::testing::TestWithParam<SequenceCase>
{
};

TEST_P(NoteSequenceParses, OnsetsPitchesAndLength)
{
    const auto& c = GetParam();
    const auto seq = ParseNoteSequence(c.text);
    // Must be an ASSERT: the loop indexes the expected lists by the parsed note count and would
    // run past their end on a mismatch.
    ASSERT_EQ(seq.notes.size(), c.beats.size()) << c.text;
    for (std::size_t i = 0; i < seq.notes.size(); ++i)
    {
        EXPECT_DOUBLE_EQ(seq.notes[i].beat, c.beats[i]) << c.text << " note " << i;
        EXPECT_EQ(seq.notes[i].midi.front(), c.firstMidi[i]) << c.text << " note " << i;
    }
    EXPECT_DOUBLE_EQ(seq.lengthBeats, c.length) << c.text;
}

// A note or rest without a length takes the previous one: in "C4:1/2 r D4 | E4:3/2" the rest and
// D4 last half a beat each, the bar line takes no time, and E4 starts at 1.5 and ends at 3. A
// group without a count plays twice, so "[C4 [D4]x2] E4" lasts 2 * 3 + 1 = 7 beats.
INSTANTIATE_TEST_SUITE_P(
    Cases, NoteSequenceParses,
    ::testing::Values(
        SequenceCase{"LengthsCarryOver", "D4:2 E4 F4:1", {0, 2, 4}, {62, 64, 65}, 5},
        SequenceCase{"RestsAndBars", "C4:1/2 r D4 | E4:3/2", {0, 1, 1.5}, {60, 62, 64}, 3},
        SequenceCase{"Repeat", "[C4 D4]x3", {0, 1, 2, 3, 4, 5}, {60, 62, 60, 62, 60, 62}, 6},
        SequenceCase{
            "NestedRepeatTwiceByDefault", "[C4 [D4]x2] E4", {0, 1, 2, 3, 4, 5, 6}, {60, 62, 62, 60, 62, 62, 64}, 7},
        SequenceCase{"ChordThenDecimalRest", "D3+A3:4! r:0.5", {0}, {50}, 4.5}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(NoteSequence, ChordsAndAccentsAreKept)
{
    const auto seq = ParseNoteSequence("D3+F3+A3:2! C4");
    ASSERT_EQ(seq.notes.size(), 2u);
    EXPECT_EQ(seq.notes[0].midi, (std::vector<int>{50, 53, 57}));
    // The accent stays with the note that carries it, while the length of 2 passes on to C4.
    EXPECT_TRUE(seq.notes[0].accent);
    EXPECT_FALSE(seq.notes[1].accent);
    EXPECT_DOUBLE_EQ(seq.notes[1].beats, 2.0);
}

// message is a part of the expected error text, not the whole of it.
struct BadCase
{
    const char* name;
    const char* text;
    const char* message;
};

void PrintTo(const BadCase& c, std::ostream* out)
{
    *out << c.name << " \"" << c.text << "\"";
}

class NoteSequenceRejects : public ::testing::TestWithParam<BadCase>
{
};

TEST_P(NoteSequenceRejects, WithTheTokenNamed)
{
    const auto& c = GetParam();
    try
    {
        ParseNoteSequence(c.text);
        FAIL() << "accepted " << c.text;
    }
    catch (const synth::DescriptionError& e)
    {
        EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
}

// Character positions count from 1, so H4 after "C4 " is at character 4. A zero divisor is
// reported as a length that is not positive, and octaves have a single digit, which makes "C44" a
// bad pitch.
INSTANTIATE_TEST_SUITE_P(
    Cases, NoteSequenceRejects,
    ::testing::Values(BadCase{"UnknownLetter", "C4 H4", "\"H4\" at character 4"},
                      BadCase{"ZeroLength", "C4:0", "positive"}, BadCase{"LengthNotANumber", "C4:x", "bad length"},
                      BadCase{"DivisionByZero", "C4:1/0", "positive"},
                      BadCase{"UnclosedGroup", "[C4 D4", "never closed"}, BadCase{"StrayBracket", "C4 ]", "without"},
                      BadCase{"RepeatWithoutCount", "[C4]x", "missing repeat count"},
                      BadCase{"RepeatTooOften", "[C4]x99", "1 to 64"}, BadCase{"EmptyChordPart", "C4+:1", "bad pitch"},
                      BadCase{"NoPitch", ":2", "missing pitch"}, BadCase{"TwoDigitOctave", "C44", "bad pitch"}),
    [](const auto& param) { return std::string(param.param.name); });

} // namespace
