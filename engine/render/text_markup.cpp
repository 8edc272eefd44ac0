/*
 * Splits text into coloured runs in one pass from left to right. A stack holds the colours of the
 * open tags; an accepted tag first ends the run gathered so far, then pushes or pops, so closing a
 * tag brings back the colour around it. StripColorMarkup joins the same runs and therefore agrees
 * with the parser on what counts as a tag.
 */
#include "engine/render/text_markup.hpp"

#include "engine/render/named_colors.hpp"

#include <algorithm>
#include <cctype>

namespace engine {

namespace {
bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               // std::tolower is undefined for negative values, which bytes above 127 can have as
               // plain char.
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

// An opening tag at the start of `text`: its length and colour.
std::optional<std::pair<std::size_t, Color>> OpeningTag(std::string_view text)
{
    constexpr std::string_view kOpen = "<color=";
    if (!StartsWithIgnoreCase(text, kOpen)) return std::nullopt;
    // Stopping at '<' keeps an unfinished tag from swallowing the next: in "<color=<color=red>"
    // the first seven characters stay text and the second tag works.
    const std::size_t end = text.find_first_of("<>", kOpen.size());
    if (end == std::string_view::npos || text[end] != '>') return std::nullopt;
    std::string_view value = text.substr(kOpen.size(), end - kOpen.size());
    // The length check keeps a lone quote from counting as both the opening and the closing one.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    const std::optional<Color> color = ParseColor(value);
    if (!color) return std::nullopt;
    // The length includes the '>': "<color=red>" gives 11.
    return std::pair{end + 1, *color};
}
} // namespace

std::vector<MarkupRun> ParseColorMarkup(std::string_view text)
{
    constexpr std::string_view kClose = "</color>";
    std::vector<MarkupRun> runs;
    std::vector<Color> open;
    std::string current;

    const auto endRun = [&] {
        if (current.empty()) return;
        std::optional<Color> color = open.empty() ? std::nullopt : std::optional<Color>(open.back());
        // Joins neighbours of equal colour, so "a<color=red></color>b" gives the single run "ab".
        if (!runs.empty() && runs.back().color == color)
            runs.back().text += current;
        else
            runs.push_back({current, color});
        current.clear();
    };

    std::size_t i = 0;
    while (i < text.size())
    {
        if (text[i] == '<')
        {
            const std::string_view rest = text.substr(i);
            if (auto tag = OpeningTag(rest))
            {
                endRun();
                open.push_back(tag->second);
                i += tag->first;
                continue;
            }
            if (!open.empty() && StartsWithIgnoreCase(rest, kClose))
            {
                endRun();
                open.pop_back();
                i += kClose.size();
                continue;
            }
        }
        current += text[i++];
    }
    endRun();
    return runs;
}

std::string StripColorMarkup(std::string_view text)
{
    std::string plain;
    for (const MarkupRun& run : ParseColorMarkup(text))
        plain += run.text;
    return plain;
}

} // namespace engine
