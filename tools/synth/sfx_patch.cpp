/*
 * Reads a sound effect description from JSON and renders it to mono samples. Parsing fills a patch
 * with layers and an optional echo and room, and checks the shapes the renderer relies on.
 * Rendering adds the repeats of each layer into one buffer of fixed length, then runs echo, reverb
 * and a last high-pass over the mix. Random values come from generators forked off the patch seed,
 * so the same patch gives the same sound.
 */
#include "tools/synth/sfx_patch.hpp"

#include "tools/synth/dsp.hpp"
#include "tools/synth/json_fields.hpp"
#include "tools/synth/reverb.hpp"
#include "tools/synth/rng.hpp"
#include "tools/synth/wavetable.hpp"

namespace synth {

namespace {

// The table also supplies the error text: known collects the names passed over and is complete
// once the search has failed.
template <class E, std::size_t N>
E ParseName(JsonFields& fields, const std::string& key, E fallback, const std::pair<const char*, E> (&names)[N])
{
    if (!fields.Has(key)) return fallback;
    const std::string text = fields.String(key);
    std::string known;
    for (const auto& [name, value] : names)
    {
        if (text == name) return value;
        known += (known.empty() ? "" : ", ") + std::string(name);
    }
    JsonFields::Fail(fields.Path(key), "unknown value \"" + text + "\" (known: " + known + ")");
}

SfxLayer ParseLayer(const nlohmann::json& j, const std::string& path)
{
    static constexpr std::pair<const char*, Wave> kWaves[] = {
        {"sine", Wave::Sine},   {"triangle", Wave::Triangle}, {"square", Wave::Square},    {"saw", Wave::Saw},
        {"noise", Wave::Noise}, {"brown", Wave::BrownNoise},  {"partials", Wave::Partials}};
    static constexpr std::pair<const char*, FilterType> kFilters[] = {
        {"lowpass", FilterType::LowPass}, {"bandpass", FilterType::BandPass}, {"highpass", FilterType::HighPass}};

    JsonFields f(j, path);
    SfxLayer l;
    l.wave = ParseName(f, "wave", Wave::Square, kWaves);
    l.start = f.Number("start", 0.0, 0.0, 30.0);
    // Noise is white unless given a rate to sample and hold at.
    const bool noise = l.wave == Wave::Noise || l.wave == Wave::BrownNoise;
    l.freq = f.Number("freq", noise ? 0.0 : 440.0, 0.0, 20000.0);
    // The start value is the fallback for the end value, here and in the other "_end" fields, so
    // leaving the end out means no sweep.
    l.freqEnd = f.Number("freq_end", l.freq, 0.0, 20000.0);
    const std::string slide = f.String("slide", "exp");
    if (slide != "exp" && slide != "linear") JsonFields::Fail(f.Path("slide"), "expected \"exp\" or \"linear\"");
    l.expSlide = slide == "exp";
    l.duty = f.Number("duty", 0.5, 0.01, 0.99);
    l.dutyEnd = f.Number("duty_end", l.duty, 0.01, 0.99);
    if (f.Has("partials"))
    {
        const auto& list = f.Get("partials");
        if (!list.is_array() || list.empty())
            JsonFields::Fail(f.Path("partials"), "expected a list of [ratio, amplitude, decay seconds]");
        for (std::size_t i = 0; i < list.size(); ++i)
        {
            // The decay must be above zero because RenderLayer divides by it.
            const auto& p = list[i];
            if (!p.is_array() || p.size() != 3 || !p[0].is_number() || !p[1].is_number() || !p[2].is_number() ||
                p[2].get<double>() <= 0.0)
                JsonFields::Fail(f.Path("partials") + "[" + std::to_string(i) + "]",
                                 "expected [ratio, amplitude, decay seconds > 0]");
            l.partials.push_back({p[0].get<double>(), p[1].get<double>(), p[2].get<double>()});
        }
    }
    if (l.wave == Wave::Partials && l.partials.empty())
        JsonFields::Fail(f.Path("partials"), "missing for wave \"partials\"");
    l.fmRatio = f.Number("fm_ratio", 0.0, 0.0, 32.0);
    l.fmIndex = f.Number("fm_index", 0.0, 0.0, 50.0);
    l.fmIndexEnd = f.Number("fm_index_end", l.fmIndex, 0.0, 50.0);
    l.vibratoDepth = f.Number("vibrato_depth", 0.0, 0.0, 12.0);
    l.vibratoRate = f.Number("vibrato_rate", 6.0, 0.0, 100.0);
    l.tremoloDepth = f.Number("tremolo_depth", 0.0, 0.0, 1.0);
    l.tremoloRate = f.Number("tremolo_rate", 8.0, 0.0, 100.0);
    l.attack = f.Number("attack", 0.005, 0.0, 10.0);
    l.hold = f.Number("hold", 0.0, 0.0, 30.0);
    l.decay = f.Number("decay", 0.2, 0.0, 30.0);
    l.curve = f.Number("curve", 2.0, 0.1, 10.0);
    l.length = f.Number("length", 0.0, 0.0, 30.0);
    // Zero stands for the envelope's own length: the defaults give 0.005 + 0.0 + 0.2 = 0.205
    // seconds. A shorter length cuts the envelope off, a longer one adds silence.
    if (l.length == 0.0) l.length = l.attack + l.hold + l.decay;
    if (l.length <= 0.0) JsonFields::Fail(path, "layer has no length (give length, or attack, hold and decay)");
    if (f.Has("arpeggio"))
    {
        const auto& list = f.Get("arpeggio");
        if (!list.is_array()) JsonFields::Fail(f.Path("arpeggio"), "expected a list of [seconds, semitones]");
        for (std::size_t i = 0; i < list.size(); ++i)
        {
            const auto& p = list[i];
            if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
                JsonFields::Fail(f.Path("arpeggio") + "[" + std::to_string(i) + "]", "expected [seconds, semitones]");
            l.arpeggio.push_back({p[0].get<double>(), p[1].get<double>()});
        }
    }
    l.filter = ParseName(f, "filter", FilterType::None, kFilters);
    l.cutoff = f.Number("cutoff", 2000.0, 10.0, 20000.0);
    l.cutoffEnd = f.Number("cutoff_end", l.cutoff, 10.0, 20000.0);
    l.resonance = f.Number("resonance", 0.0, 0.0, 0.98);
    l.highpass = f.Number("highpass", 0.0, 0.0, 10000.0);
    l.gainDb = f.Number("gain_db", 0.0, -60.0, 24.0);
    l.repeatCount = static_cast<int>(f.Number("repeat", 1, 1, 200));
    l.repeatInterval = f.Number("repeat_interval", 0.0, 0.0, 30.0);
    l.repeatJitter = f.Number("repeat_jitter", 0.0, 0.0, 30.0);
    l.repeatPitchJitter = f.Number("repeat_pitch_jitter", 0.0, 0.0, 24.0);
    l.repeatPitchStep = f.Number("repeat_pitch_step", 0.0, -24.0, 24.0);
    l.repeatGainJitterDb = f.Number("repeat_gain_jitter_db", 0.0, 0.0, 40.0);
    l.repeatGainStepDb = f.Number("repeat_gain_step_db", 0.0, -40.0, 40.0);
    f.Finish();
    return l;
}

// Level at t seconds: a linear rise, a plateau at 1, then a fall shaped by curve. With attack
// 0.005, no hold, decay 0.2 and curve 2, t = 0.105 is halfway through the decay and gives 0.25. A
// zero attack skips the first branch and with it the division.
double Envelope(const SfxLayer& l, double t)
{
    if (t < l.attack) return t / l.attack;
    t -= l.attack;
    if (t < l.hold) return 1.0;
    t -= l.hold;
    if (l.decay <= 0.0 || t >= l.decay) return 0.0;
    return std::pow(1.0 - t / l.decay, l.curve);
}

// PolyBLEP takes the corners off naive square and saw edges, so slides do not whistle with aliases.
double Blep(double t, double dt)
{
    // t is the phase since the edge and dt the phase step per sample. The correction acts only
    // within one sample of the edge: it climbs from 0 to 1 just before the wrap and from -1 back
    // to 0 just after it, with -0.25 at t = dt / 2. When dt is 0 neither branch is taken, so
    // neither division is reached.
    if (t < dt)
    {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt)
    {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// Mixes one copy of a layer into out, adding to what is there and stopping at the end of the
// buffer. rng comes by value, so draws made here do not move the caller's generator.
void RenderLayer(const SfxLayer& l, double pitchSemis, double gain, double start, Rng rng, std::vector<float>& out)
{
    const int first = Samples(start);
    const int count = Samples(l.length);
    Svf filter, highpass;
    highpass.Set(std::max(l.highpass, 10.0), 0.0);
    // The number is drawn whatever the wave and then multiplied away for all but Partials, so the
    // draws that follow do not depend on the wave.
    double phase = rng.Uniform() * (l.wave == Wave::Partials ? 1.0 : 0.0), fmPhase = 0.0, held = 0.0, brown = 0.0;
    const double pitchFactor = std::pow(2.0, pitchSemis / 12.0);
    std::vector<double> partialPhases;
    for (std::size_t k = 0; k < l.partials.size(); ++k)
        partialPhases.push_back(rng.Uniform());
    for (int i = 0; i < count; ++i)
    {
        const std::size_t at = static_cast<std::size_t>(first + i);
        if (at >= out.size()) break;
        const double t = static_cast<double>(i) / kSampleRate;
        const double u = static_cast<double>(i) / count;
        // An exponential slide needs both ends above zero and otherwise becomes a straight line.
        // Halfway from 880 to 220 Hz the first gives 440 and the second 550.
        double hz = l.expSlide && l.freq > 0.0 && l.freqEnd > 0.0 ? l.freq * std::pow(l.freqEnd / l.freq, u)
                                                                  : l.freq + (l.freqEnd - l.freq) * u;
        double semis = 0.0;
        // The last listed step whose time has come wins, so steps belong in time order, and they
        // replace each other rather than add up. With [0.1, 4] and [0.2, 7], t = 0.15 plays 4
        // semitones up.
        for (const auto& step : l.arpeggio)
            if (t >= step[0]) semis = step[1];
        semis += l.vibratoDepth * Wavetable::Sine(l.vibratoRate * t);
        hz *= pitchFactor * std::pow(2.0, semis / 12.0);
        const double dt = hz / kSampleRate;
        phase += dt;
        // Noted before the phase is folded back, since held noise takes a new value at each wrap.
        const bool wrapped = phase >= 1.0;
        phase -= std::floor(phase);

        double v = 0.0;
        switch (l.wave)
        {
        case Wave::Sine:
        {
            const double index = l.fmIndex + (l.fmIndexEnd - l.fmIndex) * u;
            // The modulator runs at a ratio of the current pitch, so slides and vibrato carry it
            // along. Phase counts cycles and the index radians, hence the division by 2 pi below.
            fmPhase += hz * l.fmRatio / kSampleRate;
            v = Wavetable::Sine(phase + (l.fmRatio > 0.0 ? index * Wavetable::Sine(fmPhase) / (2.0 * kPi) : 0.0));
            break;
        }
        case Wave::Triangle:
            // Goes from 1 to -1 at half phase and back; with no jump in it, it needs no Blep.
            v = 4.0 * std::abs(phase - 0.5) - 1.0;
            break;
        case Wave::Square:
        {
            const double duty = l.duty + (l.dutyEnd - l.duty) * u;
            v = (phase < duty ? 1.0 : -1.0) + Blep(phase, dt);
            // Moves the falling edge to zero so that Blep can treat it as a wrap: with duty 0.25,
            // phase 0.2 becomes 0.95. The correction is subtracted because this edge goes down.
            double shifted = phase - duty;
            shifted -= std::floor(shifted);
            v -= Blep(shifted, dt);
            break;
        }
        case Wave::Saw:
            v = 2.0 * phase - 1.0 - Blep(phase, dt);
            break;
        case Wave::Noise:
            // With a frequency the noise is sampled and held at that rate: the old "pitched noise".
            if (l.freq <= 0.0 || wrapped || i == 0) held = rng.Signed();
            v = held;
            break;
        case Wave::BrownNoise:
            // Each sample is a small random step from the last, and the factor 0.995 pulls it back
            // towards zero so that it does not wander off.
            brown = std::clamp(brown * 0.995 + rng.Signed() * 0.08, -1.0, 1.0);
            v = brown * 2.5;
            break;
        case Wave::Partials:
            for (std::size_t k = 0; k < l.partials.size(); ++k)
            {
                const auto& p = l.partials[k];
                partialPhases[k] += dt * p[0];
                v += p[1] * std::exp(-t / p[2]) * Wavetable::Sine(partialPhases[k]);
            }
            break;
        }
        if (l.filter != FilterType::None)
        {
            // A transposed copy moves its filter along, so scattered noise copies differ in colour too.
            filter.Set(pitchFactor * l.cutoff * std::pow(l.cutoffEnd / l.cutoff, u), l.resonance);
            const Svf::Out o = filter.Process(v);
            v = l.filter == FilterType::LowPass ? o.low : l.filter == FilterType::BandPass ? o.band * 2.0 : o.high;
        }
        // This cutoff stays put when a copy is transposed, unlike the filter above.
        if (l.highpass > 0.0) v = highpass.Process(v).high;
        // Tremolo only lowers the level, between 1 - depth and 1: depth 0.5 swings from 0.5 to 1.
        const double tremolo = 1.0 - l.tremoloDepth * 0.5 * (1.0 + Wavetable::Sine(l.tremoloRate * t));
        out[at] += static_cast<float>(v * gain * tremolo * Envelope(l, t));
    }
}

} // namespace

SfxPatch ParseSfxPatch(const nlohmann::json& description, const std::string& path)
{
    JsonFields f(description, path);
    SfxPatch p;
    (void)f.String("kind");
    (void)f.String("title", "");
    f.Get("level"); // read by the clip, which masters every kind alike
    f.Number("quality", 0.3);
    f.Number("channels", 1);
    p.seed = static_cast<std::uint64_t>(f.Number("seed", 1, 0, 4294967295.0));
    p.duration = f.Number("duration", 0.5, 0.01, 30.0);
    const auto& layers = f.Get("layers");
    if (!layers.is_array() || layers.empty()) JsonFields::Fail(f.Path("layers"), "expected a non-empty list of layers");
    for (std::size_t i = 0; i < layers.size(); ++i)
        p.layers.push_back(ParseLayer(layers[i], f.Path("layers") + "[" + std::to_string(i) + "]"));
    // An echo or reverb block turns its effect on even when empty, because mix then falls back to
    // a value above zero.
    if (f.Has("echo"))
    {
        JsonFields e(f.Get("echo"), f.Path("echo"));
        p.echoDelay = e.Number("delay", 0.1, 0.001, 2.0);
        p.echoFeedback = e.Number("feedback", 0.3, 0.0, 0.95);
        p.echoMix = e.Number("mix", 0.3, 0.0, 1.0);
        p.echoTone = e.Number("tone", 4000.0, 100.0, 20000.0);
        e.Finish();
    }
    if (f.Has("reverb"))
    {
        JsonFields r(f.Get("reverb"), f.Path("reverb"));
        p.reverbSize = r.Number("size", 0.5, 0.0, 1.0);
        p.reverbDamping = r.Number("damping", 0.5, 0.0, 1.0);
        p.reverbMix = r.Number("mix", 0.2, 0.0, 1.0);
        r.Finish();
    }
    f.Finish();
    return p;
}

std::vector<float> RenderSfx(const SfxPatch& patch)
{
    // The buffer is fixed at the patch duration, so layers and tails that run past it are cut.
    std::vector<float> dry(static_cast<std::size_t>(Samples(patch.duration)), 0.0f);
    Rng root(patch.seed);
    for (std::size_t li = 0; li < patch.layers.size(); ++li)
    {
        const SfxLayer& layer = patch.layers[li];
        // Fork leaves root as it was, so a layer's numbers depend on the seed and its position,
        // not on what earlier layers drew. Salt 0 would give a copy of root itself, hence li + 1.
        Rng rng = root.Fork(li + 1);
        for (int r = 0; r < layer.repeatCount; ++r)
        {
            // Each copy takes three numbers from rng in this order, even where a jitter is zero,
            // so turning one jitter on leaves the other values alone. Time jitter only delays and
            // gain jitter only lowers, while pitch goes both ways. With start 0.05 and interval
            // 0.1, copy r = 2 begins at 0.25 seconds or later.
            const double start = layer.start + r * layer.repeatInterval + rng.Uniform() * layer.repeatJitter;
            const double pitch = r * layer.repeatPitchStep + rng.Signed() * layer.repeatPitchJitter;
            const double gainDb = layer.gainDb + r * layer.repeatGainStepDb - rng.Uniform() * layer.repeatGainJitterDb;
            RenderLayer(layer, pitch, DbToGain(gainDb), start, rng.Fork(static_cast<std::uint64_t>(r) + 101), dry);
        }
    }
    std::vector<float> out = dry;
    if (patch.echoMix > 0.0)
    {
        Echo echo(patch.echoDelay, patch.echoFeedback, patch.echoTone);
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] += static_cast<float>(patch.echoMix * echo.Process(dry[i]));
    }
    if (patch.reverbMix > 0.0)
    {
        // Width 0 makes both outputs equal, so l alone carries the whole mono result.
        Reverb reverb(patch.reverbSize, patch.reverbDamping, 0.0);
        const std::vector<float> input = out;
        for (std::size_t i = 0; i < out.size(); ++i)
        {
            double l = 0.0, r = 0.0;
            reverb.Process(input[i], l, r);
            // The dry part falls half as fast as the wet part rises: mix 0.2 gives 0.9 dry and 0.2
            // wet.
            out[i] = static_cast<float>(input[i] * (1.0 - 0.5 * patch.reverbMix) + patch.reverbMix * l);
        }
    }
    // Last in the chain, so no layer, echo or room can leave an offset (pulse waves off half duty
    // carry one) or rumble below what any speaker plays.
    Svf dcBlock;
    dcBlock.Set(kSfxHighpassHz, 0.0);
    for (float& v : out)
        v = static_cast<float>(dcBlock.Process(v).high);
    return out;
}

} // namespace synth
