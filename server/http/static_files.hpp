#pragma once

#include <boost/beast/core/file_posix.hpp>
#include <boost/beast/http.hpp>
#include <filesystem>
#include <string>

namespace portal_server {

/// One answer from the web root: a file to stream, only its head (HEAD, 304), a redirect to a
/// folder's "/" or a small HTML error page.
struct StaticAnswer
{
    boost::beast::http::status status = boost::beast::http::status::ok;
    /// All fields but Content-Length, which the body gives; for a HEAD answer it is set here.
    boost::beast::http::fields fields;
    boost::beast::http::basic_file_body<boost::beast::file_posix>::value_type file; ///< open for GET 200
    std::string body;              ///< the page of an error or a redirect (empty for HEAD)
    const char* problem = nullptr; ///< why an error answer was given, for the log
    bool suspicious = false;       ///< the path tried to leave the root or reach a hidden file
};

/// GET and HEAD for the files under one folder. "/" and "DIR/" give the folder's index.html; a
/// folder without one is missing. Nothing outside the folder is ever served, neither through ".."
/// nor escapes nor symbolic links, nor are hidden (dot) files. A precompressed "NAME.br" or
/// "NAME.gz" beside NAME is sent instead when the request's Accept-Encoding takes it (br first).
class StaticFiles
{
  public:
    /// Throws std::runtime_error when `root` is not a folder.
    explicit StaticFiles(const std::filesystem::path& root);

    StaticAnswer Answer(const boost::beast::http::request_header<>& request) const;
    const std::filesystem::path& Root() const { return root_; }

  private:
    StaticAnswer ServeFile(const std::filesystem::path& file, const std::string& name,
                           const boost::beast::http::request_header<>& request, bool head) const;

    std::filesystem::path root_; ///< canonical
};

/// True for a file name that carries a content hash, so its content never changes: a part between
/// dots, neither the first nor the extension, of 8 to 64 lower-case hex digits with at least one
/// digit and one letter ("game.3f9a1c2b.wasm"). HTML pages never count.
bool IsContentHashedName(const std::string& name);

} // namespace portal_server
