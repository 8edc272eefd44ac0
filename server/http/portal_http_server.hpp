#pragma once

#include "server/api/portal_service.hpp"

#include <memory>
#include <string>

namespace httplib {
class Server;
}

namespace portal_server {

struct HttpSettings
{
    std::string host = "127.0.0.1";
    int port = 8080;
    std::string tlsCertificate; ///< PEM files; both empty for plain HTTP
    std::string tlsKey;
    int threads = 128; ///< one per open connection, so at least the number of clients kept alive
    std::size_t maxBodyBytes = 1024 * 1024;
    int keepAliveRequests = 10000;
    int keepAliveSeconds = 5;
    int readTimeoutSeconds = 10;
};

/// The HTTP(S) front of the portal service: POST /rest/{service}/amfJson with keep-alive.
class PortalHttpServer
{
  public:
    PortalHttpServer(PortalService& service, HttpSettings settings);
    ~PortalHttpServer();

    /// Binds the listening socket and returns its port (useful with port 0). Throws on failure.
    int Bind();
    /// Serves until Stop is called; false when serving failed.
    bool Run();
    void Stop();
    bool UsesTls() const { return !settings_.tlsCertificate.empty(); }

  private:
    PortalService& service_;
    HttpSettings settings_;
    std::unique_ptr<httplib::Server> server_;
};

} // namespace portal_server
