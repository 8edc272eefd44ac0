/*
 * Checks how the server answers for files under a web root, using raw HTTP requests. The fixture
 * first builds a tree of ordinary, precompressed, hidden and linked files, and only then runs the
 * base setup, which gets that root through the extra server arguments. Fetch sends one request on
 * a new connection, and ParseAnswer turns the bytes that come back into status, header fields and
 * body for the tests to compare. The large-file test opens its own connection, because it needs
 * two answers on one socket. Some tests write files while the server runs, so they rely on it
 * seeing changes in the root.
 */
#include "tests/server/portal_fixture.hpp"
#include "tests/server/raw_http.hpp"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <sys/stat.h>

namespace portal_test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// A parsed answer. The status stays 0 when the text could not be split, so a comparison with a
// real status fails while `text` still shows what arrived.
struct Answer
{
    int status = 0;
    std::map<std::string, std::string> fields; ///< names in lower case
    std::string body;
    std::string text; ///< the whole answer, for failure messages

    // Takes the name in lower case, as ParseAnswer stores it. A missing field gives an empty
    // string, so expecting "" is how the tests say that a header must be absent.
    std::string Field(const std::string& name) const
    {
        const auto found = fields.find(name);
        return found == fields.end() ? std::string() : found->second;
    }
};

// Splits at the first blank line and takes the whole rest as the body, without looking at
// Content-Length. The caller must therefore pass exactly one answer.
Answer ParseAnswer(const std::string& text)
{
    Answer answer;
    answer.text = text;
    const std::size_t end = text.find("\r\n\r\n");
    // The shortest usable start, "HTTP/1.1 200", has 12 characters. Anything shorter, or without a
    // blank line, returns with status 0.
    if (text.size() < 12 || end == std::string::npos) return answer;
    // "HTTP/1.1 " takes 9 characters, so "HTTP/1.1 404 Not Found" gives "404" here.
    answer.status = std::stoi(text.substr(9, 3));
    answer.body = text.substr(end + 4);
    // Skips the status line. The search cannot fail, since `end` already proves that a line break
    // exists; with no header lines, `line` lands past `end` and the loop does not run.
    std::size_t line = text.find("\r\n") + 2;
    while (line < end)
    {
        // The last header's line break is the first half of the blank-line mark, so `next` equals
        // `end` there and the loop stops after it.
        const std::size_t next = text.find("\r\n", line);
        const std::string header = text.substr(line, next - line);
        const std::size_t colon = header.find(':');
        std::string name = header.substr(0, colon);
        // The unsigned char parameter matters: std::tolower is undefined for negative values other
        // than EOF.
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        // Drops the spaces after the colon. When a header name occurs twice, the later value
        // replaces the earlier one.
        answer.fields[name] = header.substr(header.find_first_not_of(' ', colon + 1));
        line = next + 2;
    }
    return answer;
}

// Creates missing parent folders and replaces an existing file. The temporary stream closes at the
// end of its statement, so the bytes are handed over before a following request can ask for them.
void WriteFile(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Runs a suite with the SQLite backend only, so its tests need no PostgreSQL server.
#define PORTAL_INSTANTIATE_SQLITE(Suite)                                                                               \
    INSTANTIATE_TEST_SUITE_P(Sqlite, Suite, ::testing::Values(::portal_test::Backend::Sqlite), ::portal_test::ParamName)

const std::string kIndex = "<!DOCTYPE html><title>Chalice</title><script src=\"game.js\"></script>";
// The explicit length 8 is needed because the first byte is zero: built from the bare literal, the
// string would be empty.
const std::string kWasm = std::string("\0asm\1\0\0\0", 8) + "module";
// Its first word appears in no other served content, so finding it in an answer shows that a file
// outside the root leaked.
const std::string kSecret = "SECRET outside the web root";
// One sentence of the HTML page for missing files; the tests look for it inside the body instead
// of comparing the whole page.
const std::string kNotHere = "The file you asked for is not here.";
constexpr const char* kHtml = "text/html; charset=utf-8";

/// A server with a web root holding the page's kinds of files, a secret file beside the root and
/// links that lead out of it.
class StaticFilesTest : public PortalServerTest
{
  protected:
    void SetUp() override
    {
        // Everything below is in place before the base SetUp runs at the end, so the server finds
        // a complete root from the start.
        const fs::path web = Web();
        WriteFile(web / "index.html", kIndex);
        WriteFile(web / "game.wasm", kWasm);
        // The compressed siblings hold plain marker texts unlike the original, so the body tells
        // which file was picked. game.js has only a .gz sibling and style.css has none.
        WriteFile(web / "game.wasm.br", "BROTLI-WASM");
        WriteFile(web / "game.wasm.gz", "GZIP-WASM");
        WriteFile(web / "game.js", "start();");
        WriteFile(web / "game.js.gz", "GZIP-JS");
        WriteFile(web / "style.css", "body{}");
        WriteFile(web / "art.png", "PNG");
        // The upper-case extension shows that the content type is found regardless of case.
        WriteFile(web / "music.OGG", "OGG");
        WriteFile(web / "levels.json", "{}");
        WriteFile(web / "font.ttf", "TTF");
        WriteFile(web / "icon.svg", "<svg/>");
        WriteFile(web / "save.bin", "BIN");
        // Two names with a middle part of eight characters: the one mixing letters and digits
        // counts as a hash for caching, the one made of digits alone does not.
        WriteFile(web / "game.3f9a1c2b.js", "hashed();");
        WriteFile(web / "build.20240101.js", "dated();");
        WriteFile(web / ".env", "hidden");
        WriteFile(web / "sub" / "index.html", "sub page");
        // Lies under the API's path prefix, so a request for it must get the API's JSON error and
        // not this text.
        WriteFile(web / "rest" / "secret.txt", "not the API");
        fs::create_directories(web / "empty");
        // These two sit next to the root, one ".." away from it, and are the targets of the escape
        // attempts.
        WriteFile(folder_.Path() / "secret.txt", kSecret);
        WriteFile(folder_.Path() / "outside" / "index.html", kSecret);
        fs::create_symlink(folder_.Path() / "secret.txt", web / "link-out.txt");
        fs::create_symlink(folder_.Path() / "outside", web / "dir-out");
        // This link stays inside the root and must still be served, so the server cannot simply
        // refuse links.
        fs::create_symlink(web / "game.js", web / "alias.js");
        fs::create_directories(web / "sub2");
        // Here the folder is real but its index is a link leading out, which tests the check on
        // the index file found for "/sub2/".
        fs::create_symlink(folder_.Path() / "secret.txt", web / "sub2" / "index.html");
        // Opening a FIFO for reading normally blocks until a writer appears, so a server that
        // tried to read this one could hang instead of answering 404.
        ASSERT_EQ(::mkfifo((web / "pipe.js").c_str(), 0600), 0);
        PortalServerTest::SetUp();
    }

    std::vector<std::string> ExtraServerArguments() const override { return {"--web-root", Web().string()}; }

    fs::path Web() const { return folder_.Path() / "web"; }

    // `fields` holds complete header lines, each ending in "\r\n", and a caller that sends a body
    // must put its Content-Length there. "Connection: close" asks the server to hang up after the
    // answer, which ends the read before the five-second limit.
    Answer Fetch(const std::string& method, const std::string& target, const std::string& fields = "",
                 const std::string& body = "")
    {
        RawConnection connection(server_->Port());
        // The target goes out exactly as written, so dot segments, backslashes and percent escapes
        // reach the server without being normalised first.
        EXPECT_TRUE(connection.Send(method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + fields +
                                    "Connection: close\r\n\r\n" + body));
        return ParseAnswer(connection.ReadUntilClosed(5s));
    }
};

// One row of the request table. The method comes last with a default, so GET rows can leave it
// out.
struct FetchCase
{
    std::string target;
    std::string fields; ///< extra request header lines
    int status;
    std::string contentType;
    std::string contentEncoding; ///< "" for none
    std::string body;
    std::string method = "GET";
};

TEST_P(StaticFilesTest, AnswersEachPathWithItsTypeEncodingAndBody)
{
    // Gzip is named first with equal weight, yet the rows expect br where both files exist: the
    // server's own preference decides a tie.
    const std::string both = "Accept-Encoding: gzip, deflate, br\r\n";
    // The full path of the secret, used below with a doubled slash, with an encoded slash and as
    // an absolute URL.
    const std::string secretPath = (folder_.Path() / "secret.txt").string();
    // In the Accept-Encoding rows a higher weight wins, so br at 0.4 loses to gzip at 0.9. A
    // weight of 0 forbids a coding even beside "*", and the out-of-range weight 2 leads to the
    // plain file. Coding names and the q parameter are matched in any case.
    const std::vector<FetchCase> cases = {
        {"/", "", 200, kHtml, "", kIndex},
        {"/index.html?v=2", "", 200, kHtml, "", kIndex},
        {"/game.wasm", "", 200, "application/wasm", "", kWasm},
        {"/game.wasm", both, 200, "application/wasm", "br", "BROTLI-WASM"},
        {"/game.wasm", "Accept-Encoding: gzip\r\n", 200, "application/wasm", "gzip", "GZIP-WASM"},
        {"/game.wasm", "Accept-Encoding: x-gzip\r\n", 200, "application/wasm", "gzip", "GZIP-WASM"},
        {"/game.wasm", "Accept-Encoding: br;q=0, gzip\r\n", 200, "application/wasm", "gzip", "GZIP-WASM"},
        {"/game.wasm", "Accept-Encoding: br;q=0.4, gzip;q=0.9\r\n", 200, "application/wasm", "gzip", "GZIP-WASM"},
        {"/game.wasm", "Accept-Encoding: *\r\n", 200, "application/wasm", "br", "BROTLI-WASM"},
        {"/game.wasm", "Accept-Encoding: *, br;q=0\r\n", 200, "application/wasm", "gzip", "GZIP-WASM"},
        {"/game.wasm", "Accept-Encoding: BR;Q=0.000, GZIP;q=0\r\n", 200, "application/wasm", "", kWasm},
        {"/game.wasm", "Accept-Encoding: identity\r\n", 200, "application/wasm", "", kWasm},
        {"/game.wasm", "Accept-Encoding: deflate\r\n", 200, "application/wasm", "", kWasm},
        {"/game.wasm", "Accept-Encoding: br;q=2\r\n", 200, "application/wasm", "", kWasm},
        {"/game.js", both, 200, "text/javascript", "gzip", "GZIP-JS"},
        {"/alias.js", "", 200, "text/javascript", "", "start();"},
        {"/style.css", both, 200, "text/css", "", "body{}"},
        {"/art.png", "", 200, "image/png", "", "PNG"},
        {"/music.OGG", "", 200, "audio/ogg", "", "OGG"},
        {"/levels.json", "", 200, "application/json", "", "{}"},
        {"/font.ttf", "", 200, "font/ttf", "", "TTF"},
        {"/icon.svg", "", 200, "image/svg+xml", "", "<svg/>"},
        {"/save.bin", "", 200, "application/octet-stream", "", "BIN"},
        {"/game.wasm.br", "", 200, "application/octet-stream", "", "BROTLI-WASM"},
        {"/game.wasm", both, 200, "application/wasm", "br", "", "HEAD"},
        {"/sub/", "", 200, kHtml, "", "sub page"},
        // Missing, folders without index.html, files that are not regular.
        {"/missing.js", "", 404, kHtml, "", kNotHere},
        {"/missing.js", "", 404, kHtml, "", "", "HEAD"},
        {"/empty", "", 404, kHtml, "", kNotHere},
        {"/empty/", "", 404, kHtml, "", kNotHere},
        {"/game.js/", "", 404, kHtml, "", kNotHere},
        {"/pipe.js", "", 404, kHtml, "", kNotHere},
        {"/.env", "", 404, kHtml, "", kNotHere},
        // Every way out of the root.
        {"/../secret.txt", "", 404, kHtml, "", kNotHere},
        {"/sub/../../secret.txt", "", 404, kHtml, "", kNotHere},
        {"/%2e%2e/secret.txt", "", 404, kHtml, "", kNotHere},
        {"/%2E%2E/secret.txt", "", 404, kHtml, "", kNotHere},
        {"/.%2e/secret.txt", "", 404, kHtml, "", kNotHere},
        {"/sub%2f..%2f..%2fsecret.txt", "", 404, kHtml, "", kNotHere},
        {"/..%5csecret.txt", "", 404, kHtml, "", kNotHere},
        {"/sub\\..\\..\\secret.txt", "", 404, kHtml, "", kNotHere},
        {"/index.html%00.png", "", 404, kHtml, "", kNotHere},
        {"/" + secretPath, "", 404, kHtml, "", kNotHere},
        {"/%2f" + secretPath.substr(1), "", 404, kHtml, "", kNotHere},
        {"http://127.0.0.1" + secretPath, "", 404, kHtml, "", kNotHere},
        {"/link-out.txt", "", 404, kHtml, "", kNotHere},
        {"/dir-out/", "", 404, kHtml, "", kNotHere},
        {"/sub2/", "", 404, kHtml, "", kNotHere},
        {"/%zz", "", 400, kHtml, "", "The address is not valid."},
        // The portal's paths are never files.
        {"/rest/secret.txt", "", 404, "application/json", "", R"({"error":"no such resource"})"},
        {"/rest/ServerStatus/amfJson", "", 405, "application/json", "", R"({"error":"only POST is answered here"})"},
        {"/index.html", "Content-Length: 2\r\n", 405, kHtml, "", "Files are only read here.", "POST"},
    };
    for (const FetchCase& c : cases)
    {
        const std::string what = c.method + " " + c.target + " [" + c.fields + "]";
        // The two bytes of "{}" match the Content-Length of 2 in the POST row; other rows send no
        // body.
        const Answer answer = Fetch(c.method, c.target, c.fields, c.method == "POST" ? "{}" : "");
        EXPECT_EQ(answer.status, c.status) << what << "\n" << answer.text;
        EXPECT_EQ(answer.Field("content-type"), c.contentType) << what;
        EXPECT_EQ(answer.Field("content-encoding"), c.contentEncoding) << what;
        // Error texts are wrapped in a page, so they are searched for. The HEAD row for a missing
        // file must fall through to the exact comparison, because a search for its empty expected
        // body would succeed on any answer.
        if (c.status == 404 && c.contentType == kHtml && c.method == "GET")
            EXPECT_NE(answer.body.find(c.body), std::string::npos) << what << "\n" << answer.body;
        else if (c.status == 400 || c.status == 405)
            EXPECT_NE(answer.body.find(c.body), std::string::npos) << what << "\n" << answer.body;
        else
            EXPECT_EQ(answer.body, c.body) << what;
        // Checked on the whole answer, headers included, and for every row, whatever status it
        // expects.
        EXPECT_EQ(answer.text.find("SECRET"), std::string::npos) << what;
    }
}

// Follows one page through revalidation, then checks that compressed variants do not share tags,
// that a rewritten file gets a new one, and which names may be cached for long.
TEST_P(StaticFilesTest, PagesAreRevalidatedByETagAndOnlyHashedNamesAreKeptForAYear)
{
    const Answer page = Fetch("GET", "/");
    EXPECT_EQ(page.Field("cache-control"), "no-cache");
    const std::string etag = page.Field("etag");
    // Without a tag the conditional requests below would prove nothing, so the test stops here.
    ASSERT_FALSE(etag.empty()) << page.text;
    // The tag alone, in a list after a foreign one, in weak form and as "*" must each count as a
    // match. The tag came from "/" and is used on "/index.html", so both paths must give the same
    // one.
    for (const std::string& match : {etag, "\"other\", " + etag, "W/" + etag, std::string("*")})
    {
        for (const char* method : {"GET", "HEAD"})
        {
            const Answer again = Fetch(method, "/index.html", "If-None-Match: " + match + "\r\n");
            EXPECT_EQ(again.status, 304) << method << " " << match << "\n" << again.text;
            EXPECT_EQ(again.body, "");
            EXPECT_EQ(again.Field("etag"), etag);
            EXPECT_EQ(again.Field("cache-control"), "no-cache");
        }
    }
    // The counter-check: a foreign tag alone gets the full page.
    EXPECT_EQ(Fetch("GET", "/", "If-None-Match: \"other\"\r\n").status, 200);

    // Each coding is its own representation with its own ETag, and all of them vary by the header.
    const Answer br = Fetch("GET", "/game.wasm", "Accept-Encoding: br, gzip\r\n");
    const Answer gzip = Fetch("GET", "/game.wasm", "Accept-Encoding: gzip\r\n");
    const Answer plain = Fetch("GET", "/game.wasm");
    EXPECT_NE(br.Field("etag"), gzip.Field("etag"));
    EXPECT_NE(gzip.Field("etag"), plain.Field("etag"));
    for (const Answer* answer : {&br, &gzip, &plain})
        EXPECT_EQ(answer->Field("vary"), "Accept-Encoding") << answer->text;
    // style.css has no compressed sibling, so its answer does not depend on Accept-Encoding and
    // carries no Vary.
    EXPECT_EQ(Fetch("GET", "/style.css").Field("vary"), "");
    // A client holding the gzip copy but now accepting br must get the br bytes, not a 304 that
    // would confirm the wrong copy.
    EXPECT_EQ(Fetch("GET", "/game.wasm", "Accept-Encoding: br\r\nIf-None-Match: " + gzip.Field("etag") + "\r\n").status,
              200);
    EXPECT_EQ(Fetch("GET", "/game.wasm", "Accept-Encoding: br\r\nIf-None-Match: " + br.Field("etag") + "\r\n").status,
              304);

    // Replaces the page under the running server; the old tag must stop matching at once, without
    // a restart.
    WriteFile(Web() / "index.html", kIndex + "<!-- a new build -->");
    const Answer changed = Fetch("GET", "/", "If-None-Match: " + etag + "\r\n");
    EXPECT_EQ(changed.status, 200);
    EXPECT_NE(changed.Field("etag"), etag);

    // 31536000 seconds are 365 days of 86400 seconds.
    EXPECT_EQ(Fetch("GET", "/game.3f9a1c2b.js").Field("cache-control"), "public, max-age=31536000, immutable");
    EXPECT_EQ(Fetch("GET", "/build.20240101.js").Field("cache-control"), "no-cache");
    EXPECT_EQ(Fetch("GET", "/game.wasm").Field("cache-control"), "no-cache");
}

TEST_P(StaticFilesTest, HeadTellsTheLengthOfGetAndAFolderWithoutSlashIsRedirected)
{
    // One target with a compressed sibling, one missing and one that redirects, so the rule is
    // checked for three kinds of answer.
    for (const std::string target : {"/game.wasm", "/missing.js", "/sub"})
    {
        const Answer get = Fetch("GET", target, "Accept-Encoding: br\r\n");
        const Answer head = Fetch("HEAD", target, "Accept-Encoding: br\r\n");
        EXPECT_EQ(head.status, get.status) << target;
        EXPECT_EQ(head.body, "") << target;
        // HEAD must announce the size of the body that GET really sends: for /game.wasm that is
        // the 11 bytes of "BROTLI-WASM", not the size of the plain file.
        EXPECT_EQ(head.Field("content-length"), std::to_string(get.body.size())) << target << "\n" << head.text;
        EXPECT_EQ(head.Field("content-encoding"), get.Field("content-encoding")) << target;
    }
    // The redirect must keep the query. The added slash makes relative links in the page resolve
    // inside the folder.
    const Answer folder = Fetch("GET", "/sub?level=2");
    EXPECT_EQ(folder.status, 301);
    EXPECT_EQ(folder.Field("location"), "/sub/?level=2");
    // A linked folder outside the root gets no redirect, which would reveal that it exists.
    EXPECT_EQ(Fetch("GET", "/dir-out").status, 404);
}

TEST_P(StaticFilesTest, ALargeFileArrivesWholeAndTheApiAnswersOnTheSameConnection)
{
    // Numbered blocks: a lost, repeated or reordered piece shows.
    std::string big;
    // Each block is 15 hexadecimal digits and a semicolon, 16 bytes, so 393216 blocks make exactly
    // 6 MiB.
    for (int block = 0; big.size() < 6 * 1024 * 1024; ++block)
    {
        // One byte more than the block, for the terminating zero.
        char text[17];
        std::snprintf(text, sizeof text, "%015x;", block);
        big += text;
    }
    WriteFile(Web() / "big.data", big);
    RawConnection connection(server_->Port());
    // Both requests leave in one send and neither asks to close, so the second waits behind the
    // large answer and must survive it.
    ASSERT_TRUE(connection.Send("GET /big.data HTTP/1.1\r\nHost: a\r\n\r\n" + StatusRequest("/after")));
    const std::string answers = connection.ReadAnswers(2, 20s);
    // The first blank line ends the file's headers; the body follows for big.size() bytes, and the
    // API's answer starts right after.
    const std::size_t headEnd = answers.find("\r\n\r\n");
    ASSERT_NE(headEnd, std::string::npos);
    const Answer file = ParseAnswer(answers.substr(0, std::min(answers.size(), headEnd + 4 + big.size())));
    EXPECT_EQ(file.status, 200);
    EXPECT_EQ(file.Field("content-length"), std::to_string(big.size()));
    // Compared inside EXPECT_TRUE so that a failure prints the size and not megabytes of data.
    EXPECT_TRUE(file.body == big) << "the body differs; its size is " << file.body.size();
    // The limit keeps substr from throwing when less arrived than expected: it then yields an
    // empty text, which parses to status 0 and fails the check below.
    const Answer after = ParseAnswer(answers.substr(std::min(answers.size(), headEnd + 4 + big.size())));
    EXPECT_EQ(after.status, 200) << after.text;
    EXPECT_NE(after.body.find("/after/onResult"), std::string::npos) << after.text;
    // A call through the separate client shows that the server still answers others afterwards.
    EXPECT_EQ(client_->Call("ServerStatus", "getServerStatus", nlohmann::json::object()).httpStatus, 200);
}

PORTAL_INSTANTIATE_SQLITE(StaticFilesTest);

} // namespace
} // namespace portal_test
