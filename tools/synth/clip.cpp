/*
 * Takes a clip from its JSON description to Ogg Vorbis bytes in two stages. RenderClipFile checks
 * the fields shared by both kinds, then passes the JSON on to the effect or the music parser and
 * renderer. EncodeClip masters those samples, encodes them and decodes the result again to measure
 * its peak, looping with a lower level until the peak fits. Faults found in a description become a
 * DescriptionError that starts with the file path.
 */
#include "tools/synth/clip.hpp"

#include "tools/synth/json_fields.hpp"
#include "tools/synth/music_score.hpp"
#include "tools/synth/ogg_vorbis.hpp"
#include "tools/synth/sfx_patch.hpp"

#include <fstream>

namespace synth {

namespace {

// 32-bit FNV-1a; the product wraps modulo 2^32 by design. EncodeClip hashes the clip's name with
// it, so a name gives the same number on every run.
std::uint32_t Fnv1a(const std::string& text)
{
    std::uint32_t h = 2166136261u;
    for (unsigned char c : text)
        h = (h ^ c) * 16777619u;
    return h;
}

LevelTarget ParseLevel(const nlohmann::json& j, const std::string& path)
{
    JsonFields f(j, path);
    LevelTarget t;
    // The two tests are equal both when neither field is given and when both are, so one
    // comparison rejects either mistake.
    if (f.Has("loudness_db") == f.Has("rms_db"))
        JsonFields::Fail(path, "give exactly one of loudness_db (loudest 100 ms) or rms_db (whole clip)");
    if (f.Has("loudness_db"))
        t.db = f.Number("loudness_db", -14.0, -60.0, -3.0);
    else
    {
        t.measure = LevelTarget::Measure::Rms;
        t.db = f.Number("rms_db", -24.0, -60.0, -3.0);
    }
    t.ceilingDb = f.Number("ceiling_db", -1.0, -20.0, -0.5);
    f.Finish();
    return t;
}

} // namespace

RenderedClip RenderClipFile(const std::filesystem::path& description)
{
    const std::string file = description.string();
    std::ifstream in(description);
    if (!in) throw DescriptionError(file + ": cannot be read");
    nlohmann::json j;
    try
    {
        j = nlohmann::json::parse(in, nullptr, true, /*ignore_comments=*/false);
    }
    catch (const nlohmann::json::parse_error& e)
    {
        throw DescriptionError(file + ": not valid JSON: " + e.what());
    }
    if (!j.is_object() || !j.contains("kind") || !j["kind"].is_string())
        throw DescriptionError(file + ": kind: missing (\"sfx\" or \"music\")");
    if (!j.contains("level")) throw DescriptionError(file + ": level: missing");

    RenderedClip clip;
    clip.name = description.stem().string();
    clip.title = j.contains("title") && j["title"].is_string() ? j["title"].get<std::string>() : clip.name;
    const std::string kind = j["kind"].get<std::string>();
    clip.target = ParseLevel(j["level"], file + ": level");
    if (kind == "sfx")
    {
        const SfxPatch patch = ParseSfxPatch(j, file + ": ");
        clip.channels = 1;
        clip.loop = false;
        clip.samples = RenderSfx(patch);
    }
    else if (kind == "music")
    {
        const MusicScore score = ParseMusicScore(j, file + ": ");
        clip.channels = score.channels;
        clip.loop = score.loop;
        clip.samples = RenderMusic(score);
    }
    else
        throw DescriptionError(file + ": kind: unknown value \"" + kind + "\" (known: sfx, music)");
    if (j.contains("channels") && kind == "sfx" && j["channels"] != 1)
        throw DescriptionError(file + ": channels: effects are mono");
    const double quality = j.value("quality", kind == "sfx" ? 0.3 : 0.1);
    if (quality < -0.1 || quality > 1.0) throw DescriptionError(file + ": quality: must lie in [-0.1, 1]");
    clip.quality = static_cast<float>(quality);
    return clip;
}

EncodedClip EncodeClip(const RenderedClip& clip)
{
    EncodedClip result;
    // Adds up over the passes and is never positive: an encoded peak of -0.2 dBFS overshoots the
    // -0.5 limit by 0.3, and the extra 0.3 margin makes the next trim -0.6 dB.
    double trimDb = 0.0;
    for (result.attempts = 1; result.attempts <= 4; ++result.attempts)
    {
        // Each pass starts again from the rendered samples, not from the decoded ones, so coding
        // losses do not pile up.
        const auto pcm = Master(clip.samples, clip.channels, clip.loop, clip.target, trimDb);
        result.bytes = EncodeVorbis(pcm, clip.channels, clip.quality, Fnv1a(clip.name), clip.title);
        const DecodedAudio decoded = DecodeVorbis(result.bytes);
        result.levels = MeasureLevels(decoded.samples.data(), decoded.Frames(), decoded.channels);
        if (result.levels.peakDb <= kEncodedPeakLimitDb) return result;
        // Encoding rings a little around transients; turn the whole clip down by the overshoot.
        trimDb -= result.levels.peakDb - kEncodedPeakLimitDb + 0.3;
    }
    throw std::runtime_error(clip.name + ": encoded peak stays above " + std::to_string(kEncodedPeakLimitDb) + " dBFS");
}

} // namespace synth
