#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace portal_server {

/// The file a request target names under the web root, as decoded path segments.
struct WebPath
{
    std::vector<std::string> segments; ///< never empty strings, ".", "..", or names starting with a dot
    bool trailingSlash = false;        ///< the target ends with "/" (a folder was asked for)
};

enum class WebPathVerdict
{
    Usable,
    Malformed, ///< a broken percent escape
    Refused,   ///< could leave the root or name a hidden file: answered as if missing
};

/// Splits the path of an origin-form target ("/a/b.js?query") into decoded segments. Refuses any
/// other form, empty segments ("//"), segments that decode to contain "/", "\", NUL or another
/// control character, and segments starting with "." (so "..", and hidden files such as ".git").
WebPathVerdict ParseWebPath(std::string_view target, WebPath& path);

} // namespace portal_server
