/*
 * Synthesises single notes as mono float samples. Render picks one of four methods: Plucked
 * circulates a noise burst in a delay line, Wind reads a harmonic wavetable and adds breath noise,
 * Bell sums decaying sine partials, and Drum mixes a falling tone with filtered noise. Wind gets
 * its wavetables through Table, which builds them from Spectrum and keeps them in tables_ for
 * later notes. The methods draw from the caller's Rng, so adding, dropping or reordering a draw
 * changes that note and the ones rendered after it.
 */
#include "tools/synth/instrument_bank.hpp"

#include "tools/synth/dsp.hpp"
#include "tools/synth/json_fields.hpp"

#include <array>
#include <string>

namespace synth {

namespace {

// Both the lookup table of ParseInstrument and the source of the list in its error message.
constexpr std::array<std::pair<std::string_view, Instrument>, 9> kNames{{
    {"lute", Instrument::Lute},
    {"harp", Instrument::Harp},
    {"recorder", Instrument::Recorder},
    {"shawm", Instrument::Shawm},
    {"drone", Instrument::Drone},
    {"organ", Instrument::Organ},
    {"bell", Instrument::Bell},
    {"bigdrum", Instrument::BigDrum},
    {"tabor", Instrument::Tabor},
}};

// Bell curve that is 1 at the centre and falls to about 0.37 one width away; it shapes the
// formants.
double Bump(double hz, double centre, double width)
{
    return std::exp(-((hz - centre) / width) * ((hz - centre) / width));
}

// Returns the strength of each harmonic, the fundamental at index 0. Formants sit at fixed
// frequencies, so the balance of harmonics changes with pitch and a table suits only notes close
// to hz.
std::vector<double> Spectrum(Instrument instrument, double hz)
{
    const double limit = std::min(kSampleRate * 0.45, instrument == Instrument::Recorder ? 8000.0 : 11000.0);
    // Keeps the harmonics below the limit, which avoids aliasing: at 440 Hz a recorder gets 18 of
    // them and a shawm 25. Very high notes keep at least the fundamental.
    const int count = std::max(1, std::min(80, static_cast<int>(limit / hz)));
    std::vector<double> amps(static_cast<std::size_t>(count), 0.0);
    for (int h = 1; h <= count; ++h)
    {
        const double f = h * hz;
        double a = 0.0;
        switch (instrument)
        {
        case Instrument::Recorder:
        {
            static constexpr double kRecorder[] = {1.0, 0.09, 0.22, 0.03, 0.07, 0.015, 0.025, 0.01};
            a = h <= 8 ? kRecorder[h - 1] : 0.0;
            break;
        }
        case Instrument::Shawm:
            // Conical double reed: rich, nasal, with formants near 1.3 and 2.9 kHz.
            a = std::pow(h, -0.75) * (0.3 + Bump(f, 1300.0, 800.0) + 0.5 * Bump(f, 2900.0, 700.0)) *
                (f > 6000.0 ? 0.4 : 1.0);
            break;
        case Instrument::Drone:
            // Cylindrical bore: odd harmonics stronger, a buzzy formant near 1.5 kHz.
            a = (h % 2 == 1 ? 1.0 : 0.35) * std::pow(h, -0.9) * (0.4 + 0.8 * Bump(f, 1500.0, 900.0)) *
                (f > 5000.0 ? 0.3 : 1.0);
            break;
        case Instrument::Organ:
        {
            // Principal rank plus an octave rank: flue pipes, few upper partials.
            static constexpr double kOrgan[] = {1.0, 0.75, 0.22, 0.35, 0.08, 0.12, 0.03, 0.06};
            a = h <= 8 ? kOrgan[h - 1] : 0.0;
            break;
        }
        default:
            a = h == 1 ? 1.0 : 0.0;
        }
        amps[static_cast<std::size_t>(h - 1)] = a;
    }
    return amps;
}

} // namespace

Instrument ParseInstrument(std::string_view name)
{
    std::string known;
    for (const auto& [text, value] : kNames)
    {
        if (text == name) return value;
        known += (known.empty() ? "" : ", ") + std::string(text);
    }
    throw DescriptionError("unknown instrument \"" + std::string(name) + "\" (known: " + known + ")");
}

const Wavetable& InstrumentBank::Table(Instrument instrument, double hz)
{
    // Pitches are rounded to an eighth of a hertz, so 440 and 440.05 Hz share key 3520 and one
    // table. The note stays in tune, because Wind sets the pitch by its phase step and not by the
    // table.
    const auto key = std::make_pair(static_cast<int>(instrument), std::lround(hz * 8.0));
    auto it = tables_.find(key);
    if (it == tables_.end()) it = tables_.emplace(key, Wavetable(Spectrum(instrument, hz))).first;
    return it->second;
}

std::vector<float> InstrumentBank::Render(Instrument instrument, const NoteRequest& note, Rng& rng)
{
    switch (instrument)
    {
    case Instrument::Lute:
        return Plucked(note, rng, false);
    case Instrument::Harp:
        return Plucked(note, rng, true);
    case Instrument::Bell:
        return Bell(note, rng);
    case Instrument::BigDrum:
        return Drum(note, rng, false);
    case Instrument::Tabor:
        return Drum(note, rng, true);
    default:
        return Wind(instrument, note, rng);
    }
}

// Plays the string for note.seconds, then damps it and adds a short tail, so the result is longer
// than the note.
std::vector<float> InstrumentBank::Plucked(const NoteRequest& note, Rng& rng, bool harp)
{
    // Karplus-Strong: a noise burst circulating in a delay line one period long, averaged each pass.
    const double period = kSampleRate / note.hz;
    const int line = std::max(2, static_cast<int>(period - 0.5 - 0.1));
    const double fraction = period - 0.5 - line; // the averaging filter delays half a sample
    const double apCoef = (1.0 - fraction) / (1.0 + fraction);
    const double ring = harp ? 3.5 : 1.8;    // seconds to fall by 60 dB while held
    const double damped = harp ? 0.6 : 0.12; // ... and once the finger stops it
    // The loop passes hz times a second, so ring * hz passes multiply up to 10^-3, which is -60
    // dB. Above 220 Hz the loss per pass is eased, to half at 880 Hz, since the averaging filter
    // also damps and acts more often there.
    const double perPassHeld = std::pow(10.0, -3.0 / (ring * note.hz * std::sqrt(std::max(1.0, note.hz / 220.0))));
    const double perPassDamped = std::pow(10.0, -3.0 / (damped * note.hz));

    std::vector<double> buffer(static_cast<std::size_t>(line));
    // Softer plucks are darker: low-pass the burst, then notch it as a pluck near the bridge would.
    OnePole tone;
    tone.Set((harp ? 3000.0 : 1800.0) + 4000.0 * std::min(note.velocity, 1.5));
    for (double& v : buffer)
        v = tone.Process(rng.Signed());
    const std::size_t pluck = static_cast<std::size_t>(line / (harp ? 3 : 7));
    // The copy is needed because the loop overwrites buffer while still reading earlier values.
    // Subtracting the burst delayed by a seventh of the line, or a third for the harp, weakens
    // every seventh or third harmonic.
    std::vector<double> burst = buffer;
    for (std::size_t i = 0; i < buffer.size(); ++i)
        buffer[i] = burst[i] - 0.7 * burst[(i + buffer.size() - pluck) % buffer.size()];
    double mean = 0.0;
    for (double v : buffer)
        mean += v;
    mean /= static_cast<double>(buffer.size());
    double peak = 1e-9;
    // Removes the mean and finds the peak in one step. An offset would pass the averaging filter
    // unchanged and linger in the loop. Scaling to the peak then makes loudness depend on
    // velocity, not on the random burst.
    for (double& v : buffer)
        peak = std::max(peak, std::abs(v -= mean));
    for (double& v : buffer)
        v /= peak;

    const int held = Samples(note.seconds);
    const int total = held + Samples(damped * 1.2);
    std::vector<float> out(static_cast<std::size_t>(total));
    std::size_t pos = 0;
    double previous = 0.0, apIn = 0.0, apOut = 0.0;
    Svf body;
    body.Set(harp ? 400.0 : 240.0, 0.35);
    Svf dc;
    dc.Set(60.0, 0.0);
    for (int i = 0; i < total; ++i)
    {
        const double y = buffer[pos];
        const double averaged = 0.5 * (y + previous);
        previous = y;
        // First-order all-pass: it delays by the fraction of a sample without changing the level.
        // apIn and apOut must still hold the previous sample's values here.
        const double shifted = apCoef * averaged + apIn - apCoef * apOut;
        apIn = averaged;
        apOut = shifted;
        // The new value replaces the one just read and comes round again one pass later. Switching
        // the factor at held acts like a finger stopping the string.
        buffer[pos] = shifted * (i < held ? perPassHeld : perPassDamped);
        if (++pos == buffer.size()) pos = 0;
        // Adds a resonance of the instrument's body to the string; it stays outside the loop and
        // so does not affect tuning or decay. The high-pass then removes any slow offset.
        const double bodied = y + (harp ? 0.15 : 0.5) * body.Process(y).band;
        out[static_cast<std::size_t>(i)] = static_cast<float>(0.8 * note.velocity * dc.Process(bodied).high);
    }
    return out;
}

std::vector<float> InstrumentBank::Wind(Instrument instrument, const NoteRequest& note, Rng& rng)
{
    // Attack and release are in seconds, vibratoDepth in semitones, detune in hertz; breath scales
    // the noise.
    struct Shape
    {
        double attack, release, vibratoDepth, breath, detune;
    };
    const Shape shape = [&] {
        switch (instrument)
        {
        case Instrument::Recorder:
            return Shape{0.035, 0.06, 0.10, 0.05, 0.0};
        case Instrument::Shawm:
            return Shape{0.02, 0.05, 0.05, 0.02, 0.0};
        case Instrument::Drone:
            return Shape{0.25, 0.35, 0.0, 0.01, 0.12};
        // The organ takes this one.
        default:
            return Shape{0.012, 0.08, 0.0, 0.01, 0.0};
        }
    }();
    const Wavetable& table = Table(instrument, note.hz);
    const int held = Samples(note.seconds);
    const int total = held + Samples(shape.release * 1.5);
    std::vector<float> out(static_cast<std::size_t>(total));

    Svf breath;
    breath.Set(std::min(note.hz * 2.5, 7000.0), 0.4);
    double phase = rng.Uniform(), phase2 = rng.Uniform();
    const double vibratoPhase = rng.Uniform();
    const double vibratoRate = 4.8 + rng.Uniform() * 0.8;
    double hz = note.hz;
    for (int i = 0; i < total; ++i)
    {
        const double t = static_cast<double>(i) / kSampleRate;
        // A note shorter than its attack goes on rising while the release pulls it down, so a
        // short drone note never reaches full level.
        double env = std::min(1.0, t / shape.attack);
        if (i >= held) env *= std::max(0.0, 1.0 - (t - note.seconds) / shape.release);
        // Vibrato comes in after the note has settled, as a player would add it.
        const double vibratoAmount = std::clamp((t - 0.25) / 0.3, 0.0, 1.0) * shape.vibratoDepth;
        // In semitones. The recorder starts a quarter semitone flat and slides up, with less than
        // a tenth left after 30 ms.
        const double bend = vibratoAmount * Wavetable::Sine(vibratoPhase + vibratoRate * t) -
                            (instrument == Instrument::Recorder ? 0.25 * std::exp(-t / 0.03) : 0.0);
        // The bend moves slowly; refreshing it every 32 samples saves a pow per sample.
        if (i % 32 == 0) hz = note.hz * std::pow(2.0, bend / 12.0);
        phase += hz / kSampleRate;
        phase -= std::floor(phase);
        double v = table.At(phase);
        // With 0.12 Hz between them the fundamentals beat about once in eight seconds, and the
        // tenth harmonic ten times as fast.
        if (shape.detune > 0.0)
        {
            // A second reed a fraction off gives the drone its slow beating.
            phase2 += (hz + shape.detune) / kSampleRate;
            phase2 -= std::floor(phase2);
            v = 0.5 * (v + table.At(phase2));
        }
        const double chiff = instrument == Instrument::Recorder ? 0.25 * std::exp(-t / 0.02) : 0.0;
        v += (shape.breath + chiff) * breath.Process(rng.Signed()).band * 4.0;
        out[static_cast<std::size_t>(i)] = static_cast<float>(0.7 * note.velocity * env * v);
    }
    return out;
}

std::vector<float> InstrumentBank::Bell(const NoteRequest& note, Rng& rng)
{
    struct Partial
    {
        double ratio, amp, decay;
    };
    // Hum, prime, minor-third tierce, quint, nominal and upper partials of a cast bell.
    static constexpr Partial kPartials[] = {{0.5, 0.35, 1.0}, {1.0, 1.0, 0.7},   {1.19, 0.45, 0.55},
                                            {1.5, 0.3, 0.45}, {2.0, 0.55, 0.35}, {2.52, 0.25, 0.25},
                                            {3.0, 0.18, 0.2}, {4.1, 0.12, 0.15}, {5.4, 0.07, 0.1}};
    // Lower bells ring longer: 2.6 s at 440 Hz, about 3.2 s at 220 Hz. The length below lets the
    // bell ring out even when the note asks for less.
    const double ring = std::clamp(2.6 * std::pow(440.0 / note.hz, 0.3), 0.8, 4.0);
    const int total = Samples(std::max(note.seconds, ring * 1.3));
    std::vector<float> out(static_cast<std::size_t>(total));
    std::array<double, std::size(kPartials)> phases{}, levels{}, fall{};
    for (std::size_t k = 0; k < std::size(kPartials); ++k)
    {
        phases[k] = rng.Uniform();
        // Mutes partials that would alias: at 4000 Hz the top one would lie at 21600 Hz, above the
        // 19845 Hz limit.
        levels[k] = note.hz * kPartials[k].ratio < kSampleRate * 0.45 ? kPartials[k].amp : 0.0;
        // exp(-6.9) is about 0.001, so a partial is down 60 dB after ring * decay seconds: the hum
        // lasts the full ring, the highest partial a tenth of it.
        fall[k] = std::exp(-6.9 / (ring * kPartials[k].decay * kSampleRate));
    }
    for (int i = 0; i < total; ++i)
    {
        const double t = static_cast<double>(i) / kSampleRate;
        double v = 0.0;
        for (std::size_t k = 0; k < std::size(kPartials); ++k)
        {
            v += levels[k] * Wavetable::Sine(phases[k] + note.hz * kPartials[k].ratio * t);
            levels[k] *= fall[k];
        }
        const double strike = std::exp(-t / 0.004) * rng.Signed() * 0.3;
        // The 2 ms fade-in hides the click that the random starting phases would cause.
        out[static_cast<std::size_t>(i)] =
            static_cast<float>(0.35 * note.velocity * (v + strike) * std::min(1.0, t / 0.002));
    }
    return out;
}

std::vector<float> InstrumentBank::Drum(const NoteRequest& note, Rng& rng, bool tabor)
{
    // A membrane that drops in pitch as it settles, the beater's thump, and for the tabor its snare.
    const double decay = tabor ? 0.12 : 0.3;
    // The length depends on the drum alone, 0.84 s for the tabor and 2.1 s for the big drum;
    // note.seconds plays no part.
    const int total = Samples(decay * 7.0); // down by 60 dB
    std::vector<float> out(static_cast<std::size_t>(total));
    Svf thump, snare;
    thump.Set(tabor ? 2500.0 : 900.0, 0.1);
    snare.Set(tabor ? 4500.0 : 2000.0, 0.2);
    double phase = 0.0;
    for (int i = 0; i < total; ++i)
    {
        const double t = static_cast<double>(i) / kSampleRate;
        const double hz = note.hz * (1.0 + (tabor ? 0.6 : 1.2) * std::exp(-t / 0.025));
        // Summed step by step because hz changes with each sample. It is not wrapped to 0..1 as in
        // Wind: the overtone below reads phase * 1.59, which would jump at each wrap.
        phase += hz / kSampleRate;
        const double membrane = Wavetable::Sine(phase) * std::exp(-t / decay) +
                                0.3 * Wavetable::Sine(phase * 1.59) * std::exp(-t / (decay * 0.5));
        const double noise = rng.Signed();
        const double beater = thump.Process(noise).low * std::exp(-t / 0.012) * (tabor ? 0.8 : 1.2);
        const double rattle = tabor ? 0.8 * snare.Process(noise).band * std::exp(-t / 0.09) : 0.0;
        out[static_cast<std::size_t>(i)] =
            static_cast<float>(0.6 * note.velocity * (membrane + beater + rattle) * std::min(1.0, t / 0.001));
    }
    return out;
}

} // namespace synth
