#pragma once

#include <filesystem>
#include <functional>
#include <httplib.h>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace test_support {

/// A request as the server received it.
struct ReceivedRequest
{
    std::string method;
    std::string path;
    std::string body;
    httplib::Headers headers;

    /// The value of a header (names compare without case), empty when absent.
    std::string Header(std::string_view name) const;
};

/// Certificate and key files in PEM form for a TLS server on 127.0.0.1.
struct TlsFiles
{
    std::filesystem::path certificate;
    std::filesystem::path privateKey;
};

/// An HTTP (or HTTPS) server on 127.0.0.1 at a free port, serving on its own threads from
/// construction to destruction. Routes can be added at any time; a request with no route gets 404.
/// Every request is recorded.
class LoopbackHttpServer
{
  public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    LoopbackHttpServer();
    explicit LoopbackHttpServer(const TlsFiles& tls);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    /// Serves `method` requests for exactly `path`. Handlers run on the server's threads.
    void Handle(const std::string& method, const std::string& path, Handler handler);
    /// Answers `method` requests for `path` with a fixed status and body.
    void Reply(const std::string& method, const std::string& path, int status, std::string body,
               std::string contentType = "application/json");

    int Port() const { return port; }
    /// "http://127.0.0.1:<port>" (or https) followed by `path`.
    std::string Url(std::string_view path) const;
    std::vector<ReceivedRequest> Requests() const;

    /// A port on 127.0.0.1 that nothing listens on at the moment of the call.
    static int UnusedPort();
    /// A self-signed certificate for 127.0.0.1 made with the openssl program; nullopt with
    /// `error` set when that program is missing or fails.
    static std::optional<TlsFiles> MakeSelfSignedCertificate(const std::filesystem::path& folder, std::string& error);

  private:
    void Start();
    void Dispatch(const httplib::Request& request, httplib::Response& response);

    std::unique_ptr<httplib::Server> server;
    bool tls = false;
    int port = 0;
    std::thread thread;
    mutable std::mutex mutex;
    std::map<std::pair<std::string, std::string>, Handler> routes;
    std::vector<ReceivedRequest> received;
};

} // namespace test_support
