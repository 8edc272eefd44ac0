/*
 * Checks the shape of a Host value without resolving it. A leading bracket selects the IPv6 path;
 * other values are split at the first colon into a host name and an optional port, so an IPv6
 * address without brackets is refused.
 */
#include "server/http/host_header.hpp"

#include <arpa/inet.h>
#include <cctype>
#include <string>

namespace portal_server {

namespace {

bool IsValidPort(std::string_view digits)
{
    // Five digits keep the value below 100000, so it cannot overflow before the range check:
    // "70000" is read in full and then refused.
    if (digits.empty() || digits.size() > 5) return false;
    unsigned value = 0;
    for (const char c : digits)
    {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    return value <= 65535;
}

bool IsValidLabel(std::string_view label)
{
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
    for (const char c : label)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') return false;
    return true;
}

bool IsValidHostName(std::string_view name)
{
    if (name.empty() || name.size() > 253) return false;
    while (true)
    {
        const std::size_t dot = name.find('.');
        // An empty label fails, so "a..b" and a trailing dot are refused. An IPv4 address passes
        // as four labels of digits.
        if (!IsValidLabel(name.substr(0, dot))) return false;
        if (dot == std::string_view::npos) return true;
        name.remove_prefix(dot + 1);
    }
}

} // namespace

bool IsValidHostHeader(std::string_view host)
{
    std::string_view port;
    bool hasPort = false;
    if (!host.empty() && host.front() == '[')
    {
        const std::size_t close = host.find(']');
        if (close == std::string_view::npos) return false;
        // inet_pton needs a null-terminated string, which a view does not promise.
        const std::string address(host.substr(1, close - 1));
        in6_addr parsed{};
        if (inet_pton(AF_INET6, address.c_str(), &parsed) != 1) return false;
        const std::string_view rest = host.substr(close + 1);
        if (rest.empty()) return true;
        return rest.front() == ':' && IsValidPort(rest.substr(1));
    }
    const std::size_t colon = host.find(':');
    if (colon != std::string_view::npos)
    {
        port = host.substr(colon + 1);
        host = host.substr(0, colon);
        hasPort = true;
    }
    // hasPort tells "host" from "host:"; the second has an empty port and is refused.
    return IsValidHostName(host) && (!hasPort || IsValidPort(port));
}

} // namespace portal_server
