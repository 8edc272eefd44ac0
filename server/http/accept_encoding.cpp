/*
 * Works out how much a client wants a given content coding by walking the comma-separated entries
 * of an Accept-Encoding value. Each entry is split into a name and parameters, and its weight goes
 * to the named or the wildcard result. The choice between the two waits until the end, so the
 * order of entries does not matter there. All pieces are views into the caller's text, without
 * copies.
 */
#include "server/http/accept_encoding.hpp"

#include <algorithm>
#include <optional>

namespace portal_server {

namespace {

// Blank text gives an empty view, which CodingWeight uses to skip empty list entries.
std::string_view Trim(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t index = 0; index < a.size(); ++index)
    {
        const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[index]) != lower(b[index])) return false;
    }
    return true;
}

/// "0", "0.5", "1", "1.000": the weight in thousandths, or nothing when the text is no q-value.
std::optional<int> ParseQuality(std::string_view text)
{
    if (text.empty() || (text[0] != '0' && text[0] != '1')) return std::nullopt;
    int whole = text[0] - '0';
    int thousandths = 0;
    if (text.size() > 1)
    {
        // Five characters allow three decimals at most, so scale ends at 1 for the last digit.
        if (text[1] != '.' || text.size() > 5) return std::nullopt;
        int scale = 100;
        for (std::size_t index = 2; index < text.size(); ++index, scale /= 10)
        {
            if (text[index] < '0' || text[index] > '9') return std::nullopt;
            thousandths += (text[index] - '0') * scale;
        }
    }
    // "0.25" gives 0 + 200 + 50 = 250, while "1.5" gives 1500 and is refused.
    const int weight = whole * 1000 + thousandths;
    if (weight > 1000) return std::nullopt;
    return weight;
}

std::string_view Canonical(std::string_view coding)
{
    return EqualsIgnoringCase(coding, "x-gzip") ? std::string_view("gzip") : coding;
}

} // namespace

int CodingWeight(std::string_view acceptEncoding, std::string_view coding)
{
    coding = Canonical(coding);
    std::optional<int> named;
    std::optional<int> wildcard;
    while (!acceptEncoding.empty())
    {
        const std::size_t comma = acceptEncoding.find(',');
        std::string_view entry = acceptEncoding.substr(0, comma);
        acceptEncoding = comma == std::string_view::npos ? std::string_view() : acceptEncoding.substr(comma + 1);

        const std::size_t semicolon = entry.find(';');
        const std::string_view name = Trim(entry.substr(0, semicolon));
        if (name.empty()) continue;
        std::optional<int> weight = 1000;
        std::string_view parameters =
            semicolon == std::string_view::npos ? std::string_view() : entry.substr(semicolon);
        while (!parameters.empty())
        {
            // parameters starts at a ';' on each pass, so dropping one character always shortens
            // it and the loop ends.
            parameters.remove_prefix(1);
            const std::size_t next = parameters.find(';');
            const std::string_view parameter = Trim(parameters.substr(0, next));
            parameters = next == std::string_view::npos ? std::string_view() : parameters.substr(next);
            const std::size_t equals = parameter.find('=');
            if (equals == std::string_view::npos || !EqualsIgnoringCase(Trim(parameter.substr(0, equals)), "q"))
                continue;
            weight = ParseQuality(Trim(parameter.substr(equals + 1)));
        }
        // An entry skipped here leaves named unset, so the wildcard can still decide.
        if (!weight) continue;
        if (name == "*")
            wildcard = *weight;
        else if (EqualsIgnoringCase(Canonical(name), coding))
            named = named ? std::max(*named, *weight) : *weight;
    }
    // A named weight of 0 still wins: "gzip;q=0, *" gives 0 for gzip and 1000 for br.
    if (named) return *named;
    return wildcard.value_or(0);
}

} // namespace portal_server
