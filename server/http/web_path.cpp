/*
 * Cuts the query off a request target, splits the rest at "/" and only then percent-decodes and
 * checks each piece. Because splitting comes first, an escaped slash cannot add a folder level:
 * "/a%2Fb" yields the single segment "a/b", which is refused.
 */
#include "server/http/web_path.hpp"

namespace portal_server {

namespace {

int HexValue(char digit)
{
    if (digit >= '0' && digit <= '9') return digit - '0';
    if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
    if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
    return -1;
}

// Decodes once only, so "%252e" becomes the text "%2e" and not a dot.
bool PercentDecode(std::string_view text, std::string& decoded)
{
    decoded.clear();
    for (std::size_t index = 0; index < text.size(); ++index)
    {
        if (text[index] != '%')
        {
            decoded.push_back(text[index]);
            continue;
        }
        if (index + 2 >= text.size()) return false;
        const int high = HexValue(text[index + 1]);
        const int low = HexValue(text[index + 2]);
        if (high < 0 || low < 0) return false;
        decoded.push_back(static_cast<char>(high * 16 + low));
        index += 2;
    }
    return true;
}

// Must see the decoded text, or "%2e%2e" would pass as an ordinary name.
bool IsSafeSegment(const std::string& segment)
{
    if (segment.empty() || segment.front() == '.') return false;
    for (const char c : segment)
    {
        // Where char is signed, UTF-8 bytes would be negative and count as control characters
        // without this cast.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7f) return false;
    }
    return true;
}

} // namespace

WebPathVerdict ParseWebPath(std::string_view target, WebPath& path)
{
    path = {};
    target = target.substr(0, target.find('?'));
    if (target.empty() || target.front() != '/') return WebPathVerdict::Refused;
    std::string_view rest = target.substr(1);
    std::string decoded;
    while (!rest.empty())
    {
        const std::size_t slash = rest.find('/');
        const std::string_view raw = rest.substr(0, slash);
        if (!PercentDecode(raw, decoded)) return WebPathVerdict::Malformed;
        if (!IsSafeSegment(decoded)) return WebPathVerdict::Refused;
        path.segments.push_back(decoded);
        if (slash == std::string_view::npos) return WebPathVerdict::Usable;
        rest = rest.substr(slash + 1);
    }
    // Reached when nothing follows the last slash: "/" gives no segments, "/a/" gives "a".
    path.trailingSlash = true;
    return WebPathVerdict::Usable;
}

} // namespace portal_server
