#pragma once

#include <string_view>

namespace portal_server {

/// The weight, 0 to 1000, that an Accept-Encoding value gives a content coding (matched without
/// regard to case): its own entry, else the "*" entry, else 0. An entry whose q-value is not valid
/// is ignored. "x-gzip" counts as "gzip".
int CodingWeight(std::string_view acceptEncoding, std::string_view coding);

} // namespace portal_server
