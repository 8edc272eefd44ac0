/*
 * Splits a "name[:port]" text into host and port and tells whether a host is the local machine.
 * Parse cuts off the port first and then tests what is left as a DNS name or a bracketed literal.
 * IsLoopback judges the stored host by its text alone, with no name lookup.
 */
#include "portal/net/host_address.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace Zelvor::Network {

namespace {

bool IsDnsName(std::string_view name)
{
    if (name.empty() || name.size() > 253) return false;
    std::size_t labelLength = 0;
    // Starting as if after a dot means the first label follows the same rules as later ones.
    char previous = '.';
    for (char c : name)
    {
        const bool letterOrDigit = std::isalnum(static_cast<unsigned char>(c)) != 0;
        if (c == '.')
        {
            // A dot closes a label, which must be neither empty ("a..b") nor end in a hyphen
            // ("a-.b").
            if (labelLength == 0 || previous == '-') return false;
            labelLength = 0;
        }
        else if (letterOrDigit || c == '-')
        {
            if (labelLength == 0 && c == '-') return false;
            if (++labelLength > 63) return false;
        }
        else
        {
            return false;
        }
        previous = c;
    }
    // The last label has no dot to close it, so it is checked here; "host." fails with a length of
    // 0.
    return labelLength > 0 && previous != '-';
}

bool IsIpv6Literal(std::string_view text)
{
    // The size test comes first, so at least one character lies between the brackets and the inner
    // range is valid.
    return text.size() > 2 && text.front() == '[' && text.back() == ']' &&
           std::all_of(text.begin() + 1, text.end() - 1, [](char c) {
               return std::isxdigit(static_cast<unsigned char>(c)) != 0 || c == ':' || c == '.';
           });
}

std::optional<int> Ipv4FirstOctet(std::string_view host)
{
    int parts = 0;
    int first = -1;
    std::size_t at = 0;
    // `at` may equal the size, so that a trailing dot yields an empty part and "127.0.0." is
    // refused.
    while (at <= host.size())
    {
        const std::size_t dot = std::min(host.find('.', at), host.size());
        const std::string_view part = host.substr(at, dot - at);
        int value = 0;
        auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
        if (part.empty() || part.size() > 3 || ec != std::errc() || end != part.data() + part.size() || value > 255)
            return std::nullopt;
        if (parts == 0) first = value;
        ++parts;
        at = dot + 1;
        if (dot == host.size()) break;
    }
    return parts == 4 ? std::optional<int>(first) : std::nullopt;
}

} // namespace

std::optional<HostAddress> HostAddress::Parse(std::string_view text, std::string& error)
{
    HostAddress address;
    std::string_view host = text;
    const std::size_t closing = text.rfind(']');
    const std::size_t colon = text.rfind(':');
    // A colon before the closing bracket belongs to the IPv6 address. In "[::1]" the last colon is
    // at 2 and the bracket at 4, so there is no port; in "[::1]:8080" the colon at 5 starts one.
    if (colon != std::string_view::npos && (closing == std::string_view::npos || colon > closing))
    {
        const std::string_view portText = text.substr(colon + 1);
        int port = 0;
        auto [end, ec] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
        // from_chars must consume the whole text, so "80a" fails, as do an empty port and 0.
        if (portText.empty() || ec != std::errc() || end != portText.data() + portText.size() || port < 1 ||
            port > 65535)
        {
            error = "the port of \"" + std::string(text) + "\" is not a number from 1 to 65535";
            return std::nullopt;
        }
        address.port = port;
        host = text.substr(0, colon);
    }
    // A dotted IPv4 address passes as a DNS name, since digits and dots are allowed there. A bare
    // "::1" was split into ":" and port 1 above, and fails here.
    if (!IsDnsName(host) && !IsIpv6Literal(host))
    {
        error = "\"" + std::string(text) + "\" is not a host name or address, optionally with :PORT";
        return std::nullopt;
    }
    address.host = std::string(host);
    return address;
}

bool HostAddress::IsLoopback() const
{
    std::string lower = host;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "localhost" || lower == "[::1]") return true;
    const std::optional<int> first = Ipv4FirstOctet(lower);
    return first && *first == 127;
}

} // namespace Zelvor::Network
