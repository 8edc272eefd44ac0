/*
 * Turns the text notation of a voice into timed notes with MIDI numbers. The text is cut into
 * tokens that remember their offset, repeat groups are unrolled into one flat list, and a last
 * pass walks that list, adding up beats and carrying the current length along. Unrolling copies
 * pointers into the token list, so a malformed note inside a group still reports its place in the
 * source text.
 */
#include "tools/synth/note_sequence.hpp"

#include "tools/synth/json_fields.hpp"

#include <cctype>
#include <charconv>
#include <string>

namespace synth {

namespace {

struct Token
{
    std::string text;
    // Zero-based; Bad adds 1 when it reports the position.
    std::size_t offset;
};

std::vector<Token> Tokenise(std::string_view text)
{
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < text.size())
    {
        if (std::isspace(static_cast<unsigned char>(text[i])) || text[i] == '|')
        {
            ++i;
            continue;
        }
        if (text[i] == '[')
        {
            tokens.push_back({"[", i++});
            continue;
        }
        // Of the delimiters only "]" gets this far, so each token holds at least one character.
        // The parser relies on that when it looks at text[0] and body.back().
        const std::size_t start = i;
        if (text[i] == ']')
        {
            ++i;
            // "]x3" belongs together; "]" alone repeats twice.
            if (i < text.size() && text[i] == 'x')
                while (++i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
                {
                }
        }
        else
            while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i])) && text[i] != '|' &&
                   text[i] != '[' && text[i] != ']')
                ++i;
        tokens.push_back({std::string(text.substr(start, i - start)), start});
    }
    return tokens;
}

[[noreturn]] void Bad(const Token& token, const std::string& what)
{
    throw DescriptionError("note \"" + token.text + "\" at character " + std::to_string(token.offset + 1) + ": " +
                           what);
}

double ParseLength(const Token& token, std::string_view text)
{
    // Only the first slash splits, so "1/2" gives 0.5 while "1/2/3" fails, because the second
    // number must use up all of "2/3".
    const auto slash = text.find('/');
    auto number = [&](std::string_view part) {
        double v = 0.0;
        const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
        if (ec != std::errc{} || end != part.data() + part.size() || part.empty())
            Bad(token, "bad length \"" + std::string(text) + "\"");
        return v;
    };
    const double v =
        slash == std::string_view::npos ? number(text) : number(text.substr(0, slash)) / number(text.substr(slash + 1));
    // Written as a negation so that NaN, as from 0/0, is refused too; 1/0 gives infinity and is
    // caught by the upper limit.
    if (!(v > 0.0) || v > 1024.0) Bad(token, "length must be positive");
    return v;
}

} // namespace

// C4 gives 12 * (4 + 1) + 0 = 60. Accidentals add up before the single octave digit and may cross
// the octave, so Cb4 is 59, the same key as B3.
int ParsePitch(std::string_view name)
{
    static constexpr int kSteps[7] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    const auto fail = [&]() -> int { throw DescriptionError("bad pitch \"" + std::string(name) + "\""); };
    if (name.size() < 2) return fail();
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    if (letter < 'A' || letter > 'G') return fail();
    int semitone = kSteps[letter - 'A'];
    std::size_t i = 1;
    while (i < name.size() && (name[i] == '#' || name[i] == 'b'))
        semitone += name[i++] == '#' ? 1 : -1;
    if (i + 1 != name.size() || !std::isdigit(static_cast<unsigned char>(name[i]))) return fail();
    const int octave = name[i] - '0';
    return 12 * (octave + 1) + semitone;
}

NoteSequence ParseNoteSequence(std::string_view text)
{
    const std::vector<Token> tokens = Tokenise(text);
    // Expand repeat groups first; a stack of token lists handles nesting.
    std::vector<std::vector<const Token*>> stack(1);
    // Holds one entry fewer than stack, so an unclosed group can be reported at its own bracket.
    std::vector<const Token*> openers;
    for (const Token& token : tokens)
    {
        if (token.text == "[")
        {
            stack.emplace_back();
            openers.push_back(&token);
        }
        else if (token.text[0] == ']')
        {
            if (stack.size() == 1) Bad(token, "\"]\" without \"[\"");
            int count = 2;
            if (token.text.size() > 1)
            {
                if (token.text.size() == 2) Bad(token, "missing repeat count after x");
                // At most two digits reach stoi, so it cannot overflow.
                if (token.text.size() > 4) Bad(token, "repeat count must be 1 to 64");
                count = std::stoi(token.text.substr(2));
                if (count < 1 || count > 64) Bad(token, "repeat count must be 1 to 64");
            }
            // The group comes off the stack before copying, so that stack.back() is the enclosing
            // list. Nested counts multiply: "[A4 [B4]x3]x2" gives eight notes.
            std::vector<const Token*> group = std::move(stack.back());
            stack.pop_back();
            openers.pop_back();
            for (int r = 0; r < count; ++r)
                stack.back().insert(stack.back().end(), group.begin(), group.end());
        }
        else
            stack.back().push_back(&token);
    }
    if (stack.size() != 1) Bad(*openers.back(), "\"[\" is never closed");

    NoteSequence sequence;
    // Carries over between repeats as well: "[G4 A4:2]x2" holds G4 for 1 beat the first time and 2
    // the second, 7 beats in all.
    double length = 1.0;
    for (const Token* token : stack.front())
    {
        std::string_view body = token->text;
        bool accent = false;
        if (body.back() == '!')
        {
            accent = true;
            body.remove_suffix(1);
        }
        const auto colon = body.find(':');
        if (colon != std::string_view::npos)
        {
            length = ParseLength(*token, body.substr(colon + 1));
            body = body.substr(0, colon);
        }
        if (body.empty()) Bad(*token, "missing pitch");
        if (body != "r")
        {
            Note note{sequence.lengthBeats, length, {}, accent};
            std::size_t start = 0;
            // The <= gives a trailing "+" one more round with an empty part, which ParsePitch
            // refuses, so "C4+" is an error.
            while (start <= body.size())
            {
                const auto plus = body.find('+', start);
                const auto part =
                    body.substr(start, plus == std::string_view::npos ? std::string_view::npos : plus - start);
                try
                {
                    note.midi.push_back(ParsePitch(part));
                }
                catch (const DescriptionError& e)
                {
                    Bad(*token, e.what());
                }
                if (plus == std::string_view::npos) break;
                start = plus + 1;
            }
            sequence.notes.push_back(std::move(note));
        }
        // Rests move the clock on too, without adding a note.
        sequence.lengthBeats += length;
    }
    return sequence;
}

} // namespace synth
