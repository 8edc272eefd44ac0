#pragma once

#include <string_view>

namespace portal_server {

/// True for a Host header value that is a host name, an IPv4 address or a bracketed IPv6 address,
/// each with an optional port: nothing else may be echoed back into a reply.
bool IsValidHostHeader(std::string_view host);

} // namespace portal_server
