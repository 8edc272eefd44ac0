#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Zelvor::Network {

/// A portal host as "name[:port]": a DNS name, a dotted IPv4 address or a bracketed IPv6 address.
struct HostAddress
{
    std::string host;
    std::optional<int> port;

    /// nullopt, with `error` set, when the text is not such an address.
    static std::optional<HostAddress> Parse(std::string_view text, std::string& error);
    /// "localhost", an address in 127.0.0.0/8, or [::1].
    bool IsLoopback() const;
};

} // namespace Zelvor::Network
