/*
 * Maps a file name to a Content-Type by comparing its lower-cased last extension with a fixed
 * table; the returned views point at string literals, so they stay valid.
 */
#include "server/http/content_types.hpp"

#include <array>
#include <string>
#include <utility>

namespace portal_server {

std::string_view ContentTypeOfFile(std::string_view fileName)
{
    // Extensions are written in lower case without the dot, as the comparison below is exact. The
    // array size must grow with each added entry.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 25> kTypes = {{
        {"html", "text/html; charset=utf-8"},
        {"htm", "text/html; charset=utf-8"},
        {"js", "text/javascript"},
        {"mjs", "text/javascript"},
        {"css", "text/css"},
        {"wasm", "application/wasm"},
        {"json", "application/json"},
        {"map", "application/json"},
        {"webmanifest", "application/manifest+json"},
        {"txt", "text/plain; charset=utf-8"},
        {"png", "image/png"},
        {"jpg", "image/jpeg"},
        {"jpeg", "image/jpeg"},
        {"gif", "image/gif"},
        {"webp", "image/webp"},
        {"svg", "image/svg+xml"},
        {"ico", "image/x-icon"},
        {"ogg", "audio/ogg"},
        {"mp3", "audio/mpeg"},
        {"wav", "audio/wav"},
        {"ttf", "font/ttf"},
        {"otf", "font/otf"},
        {"woff", "font/woff"},
        {"woff2", "font/woff2"},
        {"xml", "application/xml"},
    }};
    // Only the last dot counts: "a.tar.gz" is looked up as "gz" and is unknown, while a name
    // ending in a dot has an empty extension that matches nothing.
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string_view::npos) return "application/octet-stream";
    std::string extension(fileName.substr(dot + 1));
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    for (const auto& [known, type] : kTypes)
        if (extension == known) return type;
    return "application/octet-stream";
}

} // namespace portal_server
