#pragma once

#include <string_view>

namespace portal_server {

/// The Content-Type for a file name, by its extension (in any case); "application/octet-stream"
/// for an unknown one. Text types carry "; charset=utf-8" where browsers would otherwise guess.
std::string_view ContentTypeOfFile(std::string_view fileName);

} // namespace portal_server
