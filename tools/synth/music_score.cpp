/*
 * Reads a piece of music from JSON and mixes it down to interleaved samples. Parsing checks every
 * field and makes all voices equally long, which the renderer relies on when it takes the length
 * from the first voice. Rendering adds each note into left, right and a mono reverb send, runs the
 * reverb over the send, and for a loop folds the ring-out back onto the start. The random
 * variations come from the score's seed.
 */
#include "tools/synth/music_score.hpp"

#include "tools/synth/dsp.hpp"
#include "tools/synth/json_fields.hpp"
#include "tools/synth/reverb.hpp"
#include "tools/synth/rng.hpp"

namespace synth {

// Any voice would do, as parsing makes their lengths equal. 16 beats at tempo 100 last 16 * 60 /
// 100 = 9.6 s.
double MusicScore::Seconds() const
{
    return voices.empty() ? 0.0 : voices.front().sequence.lengthBeats * 60.0 / tempo;
}

MusicScore ParseMusicScore(const nlohmann::json& description, const std::string& path)
{
    JsonFields f(description, path);
    MusicScore s;
    (void)f.String("kind");
    (void)f.String("title", "");
    // The value is not used here; reading it marks the key as known, so Finish accepts it. Get
    // also makes "level" mandatory, while "quality" may be absent.
    f.Get("level");
    f.Number("quality", 0.1);
    // The upper bound is the largest 32-bit unsigned value, which a double holds exactly; a
    // fraction is cut off.
    s.seed = static_cast<std::uint64_t>(f.Number("seed", 1, 0, 4294967295.0));
    s.tempo = f.Number("tempo", 100.0, 20.0, 400.0);
    s.channels = static_cast<int>(f.Number("channels", 2, 1, 2));
    s.loop = f.Bool("loop", true);
    s.tail = f.Number("tail", 3.0, 0.0, 10.0);
    // The nested object has its own reader and its own Finish, so a misspelt key inside it is
    // reported under the reverb path. Without the object, the initial values of MusicScore apply.
    if (f.Has("reverb"))
    {
        JsonFields r(f.Get("reverb"), f.Path("reverb"));
        s.reverbSize = r.Number("size", 0.6, 0.0, 1.0);
        s.reverbDamping = r.Number("damping", 0.5, 0.0, 1.0);
        s.reverbWidth = r.Number("width", 0.8, 0.0, 1.0);
        s.reverbMix = r.Number("mix", 0.2, 0.0, 1.0);
        r.Finish();
    }
    const auto& voices = f.Get("voices");
    if (!voices.is_array() || voices.empty()) JsonFields::Fail(f.Path("voices"), "expected a non-empty list of voices");
    for (std::size_t i = 0; i < voices.size(); ++i)
    {
        const std::string vpath = f.Path("voices") + "[" + std::to_string(i) + "]";
        JsonFields v(voices[i], vpath);
        MusicVoice voice;
        try
        {
            voice.instrument = ParseInstrument(v.String("instrument"));
        }
        catch (const DescriptionError& e)
        {
            // Rethrown so that the message starts with the path of the voice's field, which
            // ParseInstrument is not given.
            JsonFields::Fail(v.Path("instrument"), e.what());
        }
        // A long part may be given as a list of lines, one phrase each.
        const auto& notes = v.Get("notes");
        // Each line gets a trailing space, so the last word of one phrase does not run into the
        // first of the next.
        std::string text;
        if (notes.is_string())
            text = notes.get<std::string>();
        else if (notes.is_array())
            for (const auto& line : notes)
            {
                if (!line.is_string()) JsonFields::Fail(v.Path("notes"), "expected text or a list of text lines");
                text += line.get<std::string>() + " ";
            }
        else
            JsonFields::Fail(v.Path("notes"), "expected text or a list of text lines");
        try
        {
            voice.sequence = ParseNoteSequence(text);
        }
        catch (const DescriptionError& e)
        {
            JsonFields::Fail(v.Path("notes"), e.what());
        }
        voice.gainDb = v.Number("gain_db", 0.0, -60.0, 24.0);
        voice.pan = v.Number("pan", 0.0, -1.0, 1.0);
        voice.transpose = static_cast<int>(v.Number("transpose", 0, -36, 36));
        voice.legato = v.Number("legato", 0.92, 0.05, 1.0);
        voice.humanise = v.Number("humanise", 0.004, 0.0, 0.05);
        voice.reverbSend = v.Number("reverb_send", 1.0, 0.0, 2.0);
        v.Finish();
        // The first voice sets the length and the others must match it exactly; otherwise they
        // would drift apart when the piece loops.
        if (!s.voices.empty() && voice.sequence.lengthBeats != s.voices.front().sequence.lengthBeats)
            JsonFields::Fail(v.Path("notes"), "lasts " + std::to_string(voice.sequence.lengthBeats) +
                                                  " beats, but voices[0] lasts " +
                                                  std::to_string(s.voices.front().sequence.lengthBeats));
        s.voices.push_back(std::move(voice));
    }
    f.Finish();
    // Checking the first voice covers all of them. The renderer takes positions modulo the length,
    // so an empty piece must not get through.
    if (s.voices.front().sequence.lengthBeats <= 0.0) JsonFields::Fail(f.Path("voices"), "the piece has no length");
    return s;
}

std::vector<float> RenderMusic(const MusicScore& score)
{
    const int length = Samples(score.Seconds());
    // Loops render a ring-out of the same length as a piece's tail, then fold it onto the start.
    const int tail = Samples(score.loop ? 6.0 : score.tail);
    // Indexes below length are the piece itself, those from length on its ring-out. A loop does
    // not use score.tail.
    const std::size_t frames = static_cast<std::size_t>(length + tail);
    std::vector<double> left(frames, 0.0), right(frames, 0.0), send(frames, 0.0);
    const double secondsPerBeat = 60.0 / score.tempo;
    // One bank serves all voices, so wavetables built for one can be reused by another.
    InstrumentBank bank;
    Rng root(score.seed);

    for (std::size_t vi = 0; vi < score.voices.size(); ++vi)
    {
        const MusicVoice& voice = score.voices[vi];
        // Each voice draws from its own fork, so adding notes to one voice leaves the random draws
        // of the others unchanged.
        Rng rng = root.Fork(vi + 1);
        const double gain = DbToGain(voice.gainDb);
        // Constant-power pan.
        const double angle = (voice.pan + 1.0) * kPi / 4.0;
        // Pan 0 gives an angle of 45 degrees and a gain of 1 on both sides; pan 1 gives 0 on the
        // left and 1.414 on the right. In mono both gains are 1, so pan has no effect.
        const double gl = score.channels == 1 ? 1.0 : std::cos(angle) * std::sqrt(2.0);
        const double gr = score.channels == 1 ? 1.0 : std::sin(angle) * std::sqrt(2.0);
        const bool plucked = voice.instrument == Instrument::Lute || voice.instrument == Instrument::Harp;
        for (const Note& note : voice.sequence.notes)
        {
            for (std::size_t k = 0; k < note.midi.size(); ++k)
            {
                NoteRequest request;
                request.hz = MidiToHz(note.midi[k] + voice.transpose);
                // Legato shortens only the hold, not the spacing of the notes: one beat at tempo
                // 100 with 0.92 is held for 0.552 s of its 0.6 s.
                request.seconds = note.beats * secondsPerBeat * voice.legato;
                request.velocity = (note.accent ? 1.25 : 1.0) * (0.9 + 0.1 * rng.Uniform());
                // Chords on plucked strings are strummed from the lowest string up.
                const double strum = plucked ? 0.018 * static_cast<double>(k) : 0.0;
                // The third note of a strummed chord (k = 2) starts 36 ms late. humanise scales a
                // random shift in seconds that can go either way.
                const double onset = note.beat * secondsPerBeat + strum + rng.Signed() * voice.humanise;
                const std::vector<float> samples = bank.Render(voice.instrument, request, rng);
                // A note at beat 0 can be shifted to before the start; it is held at 0, because a
                // negative position would turn into a huge index in the cast below.
                const long first = std::lround(std::max(0.0, onset) * kSampleRate);
                for (std::size_t i = 0; i < samples.size(); ++i)
                {
                    std::size_t at = static_cast<std::size_t>(first) + i;
                    // With length 100 and tail 30, position 125 stays in the ring-out and is
                    // folded to 25 later, while position 135 is past the buffer and goes straight
                    // to 35. A one-shot piece is cut off here.
                    if (at >= frames)
                    {
                        if (!score.loop) break;
                        at %= static_cast<std::size_t>(length);
                    }
                    const double v = samples[i] * gain;
                    left[at] += v * gl;
                    right[at] += v * gr;
                    // Taken before panning, so a voice's place in the stereo field does not change
                    // what the reverb receives.
                    send[at] += v * voice.reverbSend;
                }
            }
        }
    }

    // Runs once over the whole mix, in time order and before the fold, so that the reverb's own
    // ring-out also carries over into the start of a loop. The dry signal keeps its level;
    // reverbMix scales only what is added.
    if (score.reverbMix > 0.0)
    {
        Reverb reverb(score.reverbSize, score.reverbDamping, score.reverbWidth);
        for (std::size_t i = 0; i < frames; ++i)
        {
            double l = 0.0, r = 0.0;
            reverb.Process(send[i], l, r);
            left[i] += score.reverbMix * l * 2.0;
            right[i] += score.reverbMix * r * 2.0;
        }
    }

    std::size_t outFrames = frames;
    if (score.loop)
    {
        // The piece repeats, so whatever rings past its end sounds over its start.
        for (int i = 0; i < tail; ++i)
        {
            // The modulo serves pieces shorter than the tail: a 2 s loop has its 6 s ring-out laid
            // over it three times. Targets lie below length and sources at or above it, so no
            // source is changed before it is read.
            const std::size_t to = static_cast<std::size_t>(i % length);
            left[to] += left[static_cast<std::size_t>(length + i)];
            right[to] += right[static_cast<std::size_t>(length + i)];
        }
        outFrames = static_cast<std::size_t>(length);
    }
    std::vector<float> out(outFrames * static_cast<std::size_t>(score.channels));
    // Mono averages the two sides, which undoes the doubling from adding each note to both.
    for (std::size_t i = 0; i < outFrames; ++i)
    {
        if (score.channels == 1)
            out[i] = static_cast<float>(0.5 * (left[i] + right[i]));
        else
        {
            out[2 * i] = static_cast<float>(left[i]);
            out[2 * i + 1] = static_cast<float>(right[i]);
        }
    }
    return out;
}

} // namespace synth
