/*
 * Answers GET and HEAD requests with files from one root folder. Answer parses the request path,
 * resolves it on disk, checks that the result still lies under the root, and handles folders by
 * their index.html. ServeFile then chooses between the file and its compressed siblings, answers
 * 304 when the client's copy is current, and otherwise hands over an open file to send. The root
 * is fixed by the constructor and requests change no member.
 */
#include "server/http/static_files.hpp"

#include "server/http/accept_encoding.hpp"
#include "server/http/content_types.hpp"
#include "server/http/web_path.hpp"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace portal_server {

namespace fs = std::filesystem;
namespace beast = boost::beast;
namespace http = beast::http;

namespace {

std::string_view Std(beast::string_view text)
{
    return {text.data(), text.size()};
}

// no-cache lets a browser keep its copy but makes it ask again before using it. The second value
// allows a year without asking, so it suits only names that change with the content.
constexpr const char* kNoCache = "no-cache";
constexpr const char* kImmutable = "public, max-age=31536000, immutable";

// Nothing is escaped here: pass fixed text, never a part of the request.
std::string Page(const std::string& title, const std::string& text)
{
    return "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>" + title +
           "</title></head>\n<body><h1>" + title + "</h1><p>" + text + "</p></body></html>\n";
}

// The page does not show problem. For HEAD the page is still built, because its length is
// announced although no body is sent.
StaticAnswer Error(http::status status, const char* problem, const std::string& text, bool head)
{
    StaticAnswer answer;
    answer.status = status;
    answer.problem = problem;
    const std::string page =
        Page(std::to_string(static_cast<unsigned>(status)) + " " + std::string(http::obsolete_reason(status)), text);
    answer.fields.set(http::field::content_type, "text/html; charset=utf-8");
    answer.fields.set(http::field::cache_control, kNoCache);
    if (head)
        answer.fields.set(http::field::content_length, std::to_string(page.size()));
    else
        answer.body = page;
    return answer;
}

// A missing file and a refused path give the same page, so the client cannot tell them apart;
// problem and suspicious tell the caller.
StaticAnswer NotHere(const char* problem, bool head, bool suspicious = false)
{
    StaticAnswer answer = Error(http::status::not_found, problem, "The file you asked for is not here.", head);
    answer.suspicious = suspicious;
    return answer;
}

/// The canonical form of `candidate` when it exists and lies under `root`; `outside` tells a path
/// that exists but leads out (a symbolic link pointing away).
std::optional<fs::path> Inside(const fs::path& root, const fs::path& candidate, bool& outside)
{
    std::error_code error;
    fs::path real = fs::canonical(candidate, error);
    if (error) return std::nullopt;
    // Compares whole path components, not characters: with root /srv/web, the file /srv/web-old/a
    // fails at web against web-old, although the text of the root is a prefix of it.
    auto [rootPart, realPart] = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
    if (rootPart != root.end())
    {
        outside = true;
        return std::nullopt;
    }
    return real;
}

// HTTP lets a list be split over repeated fields: one with gzip and one with br give "gzip,br". An
// absent field gives an empty string.
std::string JoinedField(const http::request_header<>& request, http::field name)
{
    std::string joined;
    for (auto [field, end] = request.equal_range(name); field != end; ++field)
    {
        if (!joined.empty()) joined += ',';
        joined.append(field->value().data(), field->value().size());
    }
    return joined;
}

// True when a listed tag matches, which leads to a 304. The W/ mark is dropped, so weak tags match
// too. Splitting at commas works because the tags made in ServeFile contain none. An empty list
// matches nothing.
bool NoneMatch(const std::string& ifNoneMatch, const std::string& etag)
{
    std::string_view rest = ifNoneMatch;
    while (!rest.empty())
    {
        const std::size_t comma = rest.find(',');
        std::string_view tag = rest.substr(0, comma);
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        const std::size_t first = tag.find_first_not_of(" \t");
        if (first == std::string_view::npos) continue;
        tag = tag.substr(first, tag.find_last_not_of(" \t") - first + 1);
        if (tag == "*") return true;
        if (tag.starts_with("W/")) tag.remove_prefix(2);
        if (tag == etag) return true;
    }
    return false;
}

// Asks for both a digit and a letter, so that ordinary words and dates do not pass: deadbeef has
// no digit and 20240115 no letter, while 3f9a1c2b counts. Capital letters are refused.
bool IsHexHash(std::string_view part)
{
    if (part.size() < 8 || part.size() > 64) return false;
    bool digit = false;
    bool letter = false;
    for (const char c : part)
    {
        if (c >= '0' && c <= '9')
            digit = true;
        else if (c >= 'a' && c <= 'f')
            letter = true;
        else
            return false;
    }
    return digit && letter;
}

struct Variant
{
    fs::path path;
    const char* coding = nullptr; ///< null for the file itself
    int weight = 0;
};

} // namespace

// Tests the parts between the first and the last dot. In app.min.3f9a1c2b.js these are min, which
// fails, and 3f9a1c2b, which passes; app.js has no middle part. HTML pages never count, so
// browsers keep asking for their current state.
bool IsContentHashedName(const std::string& name)
{
    const std::string_view type = ContentTypeOfFile(name);
    if (type.starts_with("text/html")) return false;
    const std::size_t first = name.find('.');
    const std::size_t last = name.rfind('.');
    if (first == std::string::npos || first == last) return false;
    std::string_view middle = std::string_view(name).substr(first + 1, last - first - 1);
    while (true)
    {
        const std::size_t dot = middle.find('.');
        if (IsHexHash(middle.substr(0, dot))) return true;
        if (dot == std::string_view::npos) return false;
        middle.remove_prefix(dot + 1);
    }
}

StaticFiles::StaticFiles(const fs::path& root)
{
    std::error_code error;
    // Inside compares against canonical paths, so the root must be canonical as well; with a link
    // left in it, files below it would seem to lie outside.
    root_ = fs::canonical(root, error);
    if (error || !fs::is_directory(root_, error))
        throw std::runtime_error("the web root " + root.string() + " is not a folder");
}

StaticAnswer StaticFiles::Answer(const http::request_header<>& request) const
{
    const bool head = request.method() == http::verb::head;
    if (!head && request.method() != http::verb::get)
    {
        StaticAnswer answer = Error(http::status::method_not_allowed, "only GET and HEAD are answered here",
                                    "Files are only read here.", false);
        answer.fields.set(http::field::allow, "GET, HEAD");
        return answer;
    }
    WebPath path;
    switch (ParseWebPath(Std(request.target()), path))
    {
    case WebPathVerdict::Malformed:
        return Error(http::status::bad_request, "the path is not valid", "The address is not valid.", head);
    case WebPathVerdict::Refused:
        return NotHere("a path that could leave the web root or names a hidden file", head, true);
    case WebPathVerdict::Usable:
        break;
    }

    fs::path candidate = root_;
    for (const std::string& segment : path.segments)
        candidate /= segment;
    bool outside = false;
    std::optional<fs::path> found = Inside(root_, candidate, outside);
    if (!found) return NotHere(outside ? "a link that leads out of the web root" : "no such file", head, outside);

    // The requested name, not the target of a link, later decides the content type and the
    // caching.
    std::string name = path.segments.empty() ? std::string("index.html") : path.segments.back();
    std::error_code error;
    if (fs::is_directory(*found, error))
    {
        // index.html may itself be a link, so it goes through the same check as the folder did.
        std::optional<fs::path> index = Inside(root_, *found / "index.html", outside);
        if (!index || !fs::is_regular_file(*index, error))
            return NotHere(outside ? "a link that leads out of the web root" : "a folder without index.html", head,
                           outside);
        if (!path.trailingSlash)
        {
            // Relative addresses in the page resolve against the folder only with the slash.
            const std::string_view target = Std(request.target());
            // The slash belongs before the query: /docs?x=1 is sent to /docs/?x=1.
            const std::size_t query = target.find('?');
            std::string location(target.substr(0, query));
            location += '/';
            if (query != std::string_view::npos) location += target.substr(query);
            StaticAnswer answer;
            answer.status = http::status::moved_permanently;
            answer.fields.set(http::field::location, location);
            answer.fields.set(http::field::content_type, "text/html; charset=utf-8");
            answer.fields.set(http::field::cache_control, kNoCache);
            const std::string page = Page("301 Moved Permanently", "The folder is at its address with a slash.");
            if (head)
                answer.fields.set(http::field::content_length, std::to_string(page.size()));
            else
                answer.body = page;
            return answer;
        }
        found = index;
        name = "index.html";
    }
    else if (path.trailingSlash)
    {
        return NotHere("a file asked for as a folder", head);
    }
    return ServeFile(*found, name, request, head);
}

StaticAnswer StaticFiles::ServeFile(const fs::path& file, const std::string& name,
                                    const http::request_header<>& request, bool head) const
{
    const std::string accept = JoinedField(request, http::field::accept_encoding);
    std::vector<Variant> variants;
    bool varies = false;
    for (const auto& [suffix, coding] : {std::pair{".br", "br"}, std::pair{".gz", "gzip"}})
    {
        bool outside = false;
        std::error_code error;
        std::optional<fs::path> sibling = Inside(root_, fs::path(file.string() + suffix), outside);
        if (!sibling || !fs::is_regular_file(*sibling, error)) continue;
        // Set before the weight is looked at: even a client that accepts no compression gets Vary,
        // or a shared cache could hand its stored answer to clients with other encodings.
        varies = true;
        const int weight = CodingWeight(accept, coding);
        if (weight > 0) variants.push_back({*sibling, coding, weight});
    }
    // Highest weight first; br stays ahead of gzip at equal weight.
    std::stable_sort(variants.begin(), variants.end(),
                     [](const Variant& a, const Variant& b) { return a.weight > b.weight; });
    // The plain file comes last, as the fallback when no sibling is acceptable or none can be
    // opened.
    variants.push_back({file, nullptr, 0});

    for (const Variant& variant : variants)
    {
        // O_NONBLOCK: a FIFO must not stall the event loop; only regular files are sent.
        const int descriptor = ::open(variant.path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (descriptor < 0) continue;
        struct stat status
        {
        };
        // Asks the open descriptor rather than the path, so size and time belong to the very file
        // that is sent.
        if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode))
        {
            ::close(descriptor);
            continue;
        }
        const auto modified = static_cast<unsigned long long>(status.st_mtim.tv_sec) * 1000000000ull +
                              static_cast<unsigned long long>(status.st_mtim.tv_nsec);
        char tag[64];
        // Size and modification time in hex, then the coding: 4096 bytes sent as br give
        // "1000-<time>-br". The coding keeps the tags of the variants apart. The longest tag has
        // 40 characters and fits the buffer.
        std::snprintf(tag, sizeof tag, "\"%llx-%llx%s%s\"", static_cast<unsigned long long>(status.st_size), modified,
                      variant.coding ? "-" : "", variant.coding ? variant.coding : "");
        const std::string etag = tag;

        StaticAnswer answer;
        answer.fields.set(http::field::cache_control, IsContentHashedName(name) ? kImmutable : kNoCache);
        answer.fields.set(http::field::etag, etag);
        if (varies) answer.fields.set(http::field::vary, "Accept-Encoding");
        // Cache-Control, ETag and Vary are set before this point, so the 304 carries them too;
        // fields describing the body follow later.
        if (NoneMatch(JoinedField(request, http::field::if_none_match), etag))
        {
            ::close(descriptor);
            answer.status = http::status::not_modified;
            return answer;
        }
        // Uses the requested name, so app.js.br is still announced as the type of app.js, with the
        // compression named in Content-Encoding.
        answer.fields.set(http::field::content_type, std::string(ContentTypeOfFile(name)));
        answer.fields.set("X-Content-Type-Options", "nosniff");
        if (variant.coding) answer.fields.set(http::field::content_encoding, variant.coding);
        if (head)
        {
            ::close(descriptor);
            answer.fields.set(http::field::content_length, std::to_string(status.st_size));
            return answer;
        }
        beast::file_posix opened;
        // From here the file object owns the descriptor and closes it, so the paths below need no
        // close of their own.
        opened.native_handle(descriptor);
        beast::error_code error;
        answer.file.reset(std::move(opened), error);
        if (error) continue;
        return answer;
    }
    // Reached when no variant could be opened as a regular file, for example for lack of read
    // permission.
    return NotHere("the file cannot be read", head);
}

} // namespace portal_server
