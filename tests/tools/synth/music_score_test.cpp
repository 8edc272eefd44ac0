/*
 * Checks the music score parser and the renderer behind it. Score wraps a list of voices in an
 * otherwise complete document, which ParseMusicScore either turns into a score or refuses with a
 * DescriptionError carrying the caller's prefix and the path of the bad field. RenderMusic then
 * returns interleaved stereo floats. The tempo of 120 makes a beat half a second, and the expected
 * lengths below rest on that.
 */
#include "tools/synth/dsp.hpp"
#include "tools/synth/json_fields.hpp"
#include "tools/synth/music_score.hpp"

#include <gtest/gtest.h>

namespace {

nlohmann::json Score(const nlohmann::json& voices, bool loop = true)
{
    return {{"kind", "music"},  {"seed", 9},
            {"tempo", 120},     {"loop", loop},
            {"channels", 2},    {"level", {{"rms_db", -24}}},
            {"voices", voices}, {"reverb", {{"mix", 0.3}, {"size", 0.7}}}};
}

TEST(MusicScore, VoicesOfDifferentLengthAreRejected)
{
    // The lute lasts 4 beats and the recorder 3; the error names the second voice and its own
    // length.
    const auto j =
        Score({{{"instrument", "lute"}, {"notes", "D4:4"}}, {{"instrument", "recorder"}, {"notes", "D4:3"}}});
    try
    {
        synth::ParseMusicScore(j, "m.json: ");
        FAIL();
    }
    catch (const synth::DescriptionError& e)
    {
        EXPECT_NE(std::string(e.what()).find("m.json: voices[1].notes: lasts 3"), std::string::npos) << e.what();
    }
}

TEST(MusicScore, BadNotesAndInstrumentsNameTheVoice)
{
    // Each message is matched as a substring, so it may go on after the quoted part. The last case
    // shows that an unknown field is refused, not ignored.
    const std::pair<nlohmann::json, const char*> cases[] = {
        {{{"instrument", "lute"}, {"notes", "D4:4 Q2"}}, "m.json: voices[0].notes: note \"Q2\""},
        {{{"instrument", "kazoo"}, {"notes", "D4:4"}}, "m.json: voices[0].instrument: unknown instrument \"kazoo\""},
        {{{"instrument", "lute"}, {"notes", 5}}, "m.json: voices[0].notes: expected text"},
        {{{"instrument", "lute"}, {"notes", "D4"}, {"pan", 3}}, "m.json: voices[0].pan: must lie in [-1, 1]"},
        {{{"instrument", "lute"}, {"notes", "D4"}, {"volume", 1}}, "m.json: voices[0].volume: unknown field"},
    };
    for (const auto& [voice, message] : cases)
    {
        try
        {
            // json::array makes the one-voice list explicit, since compilers differ on whether
            // braces around a single json value wrap it or copy it.
            synth::ParseMusicScore(Score(nlohmann::json::array({voice})), "m.json: ");
            ADD_FAILURE() << "accepted " << voice.dump();
        }
        catch (const synth::DescriptionError& e)
        {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    }
}

TEST(MusicScore, NotesGivenAsLinesJoinUp)
{
    // E4 takes over the length 1 from D4, so the lines add up to 1 + 1 + 2 = 4 beats, or 2
    // seconds.
    const auto s = synth::ParseMusicScore(Score({{{"instrument", "lute"}, {"notes", {"D4:1 E4", "F4:2"}}}}), "m");
    EXPECT_DOUBLE_EQ(s.voices[0].sequence.lengthBeats, 4.0);
    EXPECT_DOUBLE_EQ(s.Seconds(), 2.0);
}

// A loop's last frame must run on into its first as smoothly as any two neighbouring frames,
// even with a note and the room still ringing across the join.
TEST(MusicScore, LoopIsExactlyItsLengthAndJoinsWithoutAStep)
{
    // Both voices last 8 beats (6 + 1 + 1 for the lute), as the parser demands equal lengths; that
    // is 4 seconds. The last lute note ends right at the join.
    const auto score = synth::ParseMusicScore(Score({{{"instrument", "drone"}, {"legato", 1.0}, {"notes", "D3+A3:8"}},
                                                     {{"instrument", "lute"}, {"notes", "r:6 D4:1 A4:1"}}}),
                                              "m");
    const auto s = synth::RenderMusic(score);
    ASSERT_EQ(s.size(), static_cast<std::size_t>(synth::Samples(4.0)) * 2);
    const std::size_t frames = s.size() / 2;
    double largestStep = 0.0;
    // The largest step between neighbouring left samples sets the limit for the step across the
    // join.
    for (std::size_t f = 1; f < frames; ++f)
        largestStep = std::max(largestStep, static_cast<double>(std::abs(s[2 * f] - s[2 * (f - 1)])));
    const double joinStep = std::abs(s[0] - s[2 * (frames - 1)]);
    EXPECT_LE(joinStep, largestStep);
    // And the lute's last note still sounds at the start of the next round.
    double head = 0.0;
    for (std::size_t f = 0; f < 2000; ++f)
        head = std::max(head, static_cast<double>(std::abs(s[2 * f])));
    EXPECT_GT(head, 0.01);
}

TEST(MusicScore, PieceThatDoesNotLoopRingsOutInItsTail)
{
    auto j = Score({{{"instrument", "bell"}, {"notes", "A4:2"}}}, false);
    j["tail"] = 1.5;
    const auto s = synth::RenderMusic(synth::ParseMusicScore(j, "m"));
    // Two beats last 1 second, and the tail adds 1.5.
    EXPECT_EQ(s.size(), static_cast<std::size_t>(synth::Samples(1.0 + 1.5)) * 2);
}

TEST(MusicScore, PanMovesAVoiceBetweenChannels)
{
    // Pan -1 is hard left. The reverb send is zero so that the room cannot spread the voice into
    // the right channel.
    const auto s = synth::RenderMusic(synth::ParseMusicScore(
        Score({{{"instrument", "organ"}, {"pan", -1.0}, {"reverb_send", 0.0}, {"notes", "A3:2"}}}), "m"));
    double left = 0.0, right = 0.0;
    for (std::size_t i = 0; i + 1 < s.size(); i += 2)
    {
        left += s[i] * s[i];
        right += s[i + 1] * s[i + 1];
    }
    // A factor of 1000 in energy is 30 dB of separation.
    EXPECT_GT(left, 1000.0 * right);
}

} // namespace
