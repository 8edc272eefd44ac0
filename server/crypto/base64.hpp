#pragma once

#include <string>
#include <string_view>

namespace portal_server {

/// Standard Base64 (RFC 4648 alphabet, with padding, no line breaks) of the bytes of a text.
std::string EncodeBase64(std::string_view bytes);

} // namespace portal_server
