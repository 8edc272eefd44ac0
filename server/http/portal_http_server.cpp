#include "server/http/portal_http_server.hpp"

#include "server/log/server_log.hpp"

#include <httplib.h>
#include <stdexcept>
#include <sys/socket.h>

namespace portal_server {

namespace {

/// Gives access to the listening socket, whose backlog the library fixes at 5: a burst of new
/// connections (a load balancer's pool, a busy minute) would overflow it, and every dropped SYN
/// costs its client a one-second retransmission.
template <class Base> class WideBacklogServer : public Base
{
  public:
    using Base::Base;
    void WidenBacklog() { ::listen(this->svr_sock_, SOMAXCONN); }
};

using PlainServer = WideBacklogServer<httplib::Server>;
using TlsServer = WideBacklogServer<httplib::SSLServer>;

} // namespace

PortalHttpServer::PortalHttpServer(PortalService& service, HttpSettings settings)
    : service_(service), settings_(std::move(settings))
{
    if (UsesTls())
    {
        server_ = std::make_unique<TlsServer>(settings_.tlsCertificate.c_str(), settings_.tlsKey.c_str());
        if (!server_->is_valid()) throw std::runtime_error("cannot load the TLS certificate or key");
    }
    else
    {
        server_ = std::make_unique<PlainServer>();
    }
    const auto threads = static_cast<std::size_t>(settings_.threads < 1 ? 1 : settings_.threads);
    server_->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    server_->set_keep_alive_max_count(static_cast<std::size_t>(settings_.keepAliveRequests));
    server_->set_keep_alive_timeout(settings_.keepAliveSeconds);
    server_->set_read_timeout(settings_.readTimeoutSeconds, 0);
    server_->set_write_timeout(settings_.readTimeoutSeconds, 0);
    server_->set_payload_max_length(settings_.maxBodyBytes);
    server_->set_tcp_nodelay(true);

    const std::string scheme = UsesTls() ? "https://" : "http://";
    server_->Post(R"(/rest/([^/]+)/amfJson)",
                  [this, scheme](const httplib::Request& request, httplib::Response& response) {
                      CallContext context;
                      context.peer = request.remote_addr;
                      context.baseUrl = scheme + request.get_header_value("Host");
                      const ServiceReply reply = service_.Handle(request.matches[1].str(), request.body, context);
                      response.status = reply.httpStatus;
                      response.set_content(reply.body, "application/json");
                  });
    server_->set_error_handler(
        httplib::Server::HandlerWithResponse([](const httplib::Request& request, httplib::Response& response) {
            if (!response.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
            ServerLog::Warning("refused " + request.method + " " + request.path + " from " + request.remote_addr +
                               ": HTTP " + std::to_string(response.status));
            const char* message = response.status == 413   ? "the body is larger than the limit"
                                  : response.status == 404 ? "no such resource"
                                                           : "the request was refused";
            response.set_content(ErrorBody(message), "application/json");
            return httplib::Server::HandlerResponse::Handled;
        }));
    server_->set_exception_handler(
        [](const httplib::Request& request, httplib::Response& response, std::exception_ptr thrown) {
            std::string what = "unknown exception";
            try
            {
                if (thrown) std::rethrow_exception(thrown);
            }
            catch (const std::exception& error)
            {
                what = error.what();
            }
            catch (...)
            {
            }
            ServerLog::Error("fault answering " + request.path + " from " + request.remote_addr + ": " + what);
            response.status = 500;
            response.set_content(ErrorBody("internal error"), "application/json");
        });
}

PortalHttpServer::~PortalHttpServer() = default;

int PortalHttpServer::Bind()
{
    int port = settings_.port;
    if (port == 0)
        port = server_->bind_to_any_port(settings_.host);
    else if (!server_->bind_to_port(settings_.host, port))
        port = -1;
    if (port <= 0)
        throw std::runtime_error("cannot listen on " + settings_.host + ":" + std::to_string(settings_.port));
    if (UsesTls())
        static_cast<TlsServer&>(*server_).WidenBacklog();
    else
        static_cast<PlainServer&>(*server_).WidenBacklog();
    return port;
}

bool PortalHttpServer::Run()
{
    return server_->listen_after_bind();
}

void PortalHttpServer::Stop()
{
    server_->stop();
}

} // namespace portal_server
