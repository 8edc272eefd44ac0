#pragma once

#include "server/api/portal_service.hpp"

#include <memory>
#include <string>

namespace portal_server {

struct HttpSettings
{
    std::string host = "127.0.0.1";
    int port = 8080;
    std::string tlsCertificate; ///< PEM files; both empty for plain HTTP
    std::string tlsKey;
    int ioThreads = 0;            ///< event-loop threads; 0 picks half the cores, from 2 to 16
    int threads = 64;             ///< workers that run the calls touching the database
    int loginThreads = 2;         ///< workers for the requests that compute password hashes
    std::size_t loginQueue = 256; ///< such requests waiting or running at once; more get 503
    std::size_t maxBodyBytes = 1024 * 1024;
    int keepAliveRequests = 10000;
    int keepAliveSeconds = 5;           ///< longest wait for the next request on an open connection
    int requestSeconds = 10;            ///< deadline for a whole request head and body, and for writing the answer
    std::size_t maxConnections = 10000; ///< 0: no cap
    std::size_t maxConnectionsPerAddress = 256; ///< 0: no cap
    std::string webRoot;       ///< folder whose files are served beside /rest/ (GET, HEAD); empty: none
    int writeStallSeconds = 2; ///< longest time an answer may wait for the client to take any of it
    int drainSeconds = 30;
    /// Where GET /metrics answers (plain HTTP, its own listening socket); empty host: nowhere.
    std::string metricsHost;
    int metricsPort = 0; ///< on Stop, the longest wait for the requests in flight to be answered
};

/// The HTTP(S) front of the portal service: POST /rest/{service}/amfJson with keep-alive and
/// pipelining, on an event loop where a waiting connection holds no thread; with a web root, also
/// the files of the web page on every other path.
class PortalHttpServer
{
  public:
    PortalHttpServer(PortalService& service, HttpSettings settings);
    ~PortalHttpServer();
    PortalHttpServer(const PortalHttpServer&) = delete;
    PortalHttpServer& operator=(const PortalHttpServer&) = delete;

    /// Binds the listening socket and returns its port (useful with port 0). Throws on failure.
    int Bind();
    /// Serves until Stop is called; false when serving failed.
    bool Run();
    /// Stops accepting, closes idle connections and lets the busy ones finish and be answered (with
    /// Connection: close), for at most the drain time. May be called from any thread, also before Run.
    void Stop();
    bool UsesTls() const { return !settings_.tlsCertificate.empty(); }

  private:
    class Loop;

    HttpSettings settings_;
    std::unique_ptr<Loop> loop_;
};

} // namespace portal_server
