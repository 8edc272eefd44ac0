#include "server/http/portal_http_server.hpp"

#include "server/http/http_connection.hpp"
#include "server/metrics/server_metrics.hpp"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <stdexcept>
#include <thread>
#include <vector>

namespace portal_server {

namespace {

using tcp = net::ip::tcp;

// hardware_concurrency may report 0 when the count is unknown; the clamp then gives 2. 12 cores
// give 6, and 64 cores give 16.
int DefaultIoThreads()
{
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cores / 2, 2, 16);
}

/// A refusal sent at once on a fresh socket without reading the request: the connection costs
/// nothing more. Written without blocking; a full send buffer just means a plain close.
void RefuseConnection(tcp::socket& socket, const char* why, bool tls)
{
    beast::error_code ignored;
    if (tls)
    {
        // Plain text would be garbage to a TLS client, and a handshake is what the cap saves.
        socket.close(ignored);
        return;
    }
    const std::string body = ErrorBody(why);
    const std::string reply = "HTTP/1.1 503 Service Unavailable\r\nContent-Type: application/json\r\nConnection: "
                              "close\r\nRetry-After: 1\r\nContent-Length: " +
                              std::to_string(body.size()) + "\r\n\r\n" + body;
    socket.non_blocking(true, ignored);
    socket.write_some(net::buffer(reply), ignored);
    socket.shutdown(tcp::socket::shutdown_both, ignored);
    socket.close(ignored);
}

/// One scrape of /metrics: read a small request, answer it, close. Plain HTTP on its own socket,
/// for a private address only.
class MetricsSession : public std::enable_shared_from_this<MetricsSession>
{
  public:
    explicit MetricsSession(tcp::socket socket) : stream_(std::move(socket)) {}

    void Start()
    {
        parser_.header_limit(8 * 1024);
        parser_.body_limit(1024);
        stream_.expires_after(std::chrono::seconds(5));
        http::async_read(stream_, buffer_, parser_, [self = shared_from_this()](beast::error_code error, std::size_t) {
            if (error) return;
            self->Answer();
        });
    }

  private:
    void Answer()
    {
        const auto& request = parser_.get();
        const beast::string_view target = request.target().substr(0, request.target().find('?'));
        response_.version(request.version());
        response_.keep_alive(false);
        if (target != "/metrics")
        {
            response_.result(http::status::not_found);
            response_.set(http::field::content_type, "application/json");
            response_.body() = ErrorBody("no such resource");
        }
        else if (request.method() != http::verb::get)
        {
            response_.result(http::status::method_not_allowed);
            response_.set(http::field::allow, "GET");
            response_.set(http::field::content_type, "application/json");
            response_.body() = ErrorBody("only GET is answered here");
        }
        else
        {
            response_.result(http::status::ok);
            response_.set(http::field::content_type, "text/plain; version=0.0.4; charset=utf-8");
            response_.body() = ServerMetrics::Get().Render();
        }
        response_.prepare_payload();
        http::async_write(stream_, response_, [self = shared_from_this()](beast::error_code, std::size_t) {
            beast::error_code ignored;
            self->stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
        });
    }

    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    http::request_parser<http::string_body> parser_;
    http::response<http::string_body> response_;
};

} // namespace

class PortalHttpServer::Loop
{
  public:
    Loop(PortalService& service, const HttpSettings& settings)
        : settings_(settings), limiter_(settings.maxConnections, settings.maxConnectionsPerAddress),
          workers_(static_cast<std::size_t>(std::max(1, settings.threads))),
          loginWorkers_(static_cast<std::size_t>(std::max(1, settings.loginThreads))),
          staticFiles_(settings.webRoot.empty() ? nullptr : std::make_unique<StaticFiles>(settings.webRoot)),
          shared_{service,
                  settings_,
                  settings.tlsCertificate.empty() ? "http://" : "https://",
                  "",
                  workers_,
                  loginWorkers_,
                  loginsQueued_,
                  limiter_,
                  registry_,
                  stopping_,
                  staticFiles_.get()},
          ioThreads_(settings.ioThreads > 0 ? settings.ioThreads : DefaultIoThreads()), io_(ioThreads_), acceptor_(io_),
          metricsAcceptor_(io_), stopTimer_(io_)
    {
        ServerMetrics::Get().AddGauges([this](std::string& out) {
            out += "# HELP portal_open_connections Open client connections.\n# TYPE portal_open_connections gauge\n";
            out += "portal_open_connections " + std::to_string(limiter_.Open()) + "\n";
            out += "# HELP portal_logins_queued Login requests waiting for or running on the login workers.\n"
                   "# TYPE portal_logins_queued gauge\n";
            out += "portal_logins_queued " + std::to_string(loginsQueued_.load()) + "\n";
            out +=
                "# HELP portal_draining 1 once the server stops accepting and drains.\n# TYPE portal_draining gauge\n";
            out += std::string("portal_draining ") + (stopping_ ? "1" : "0") + "\n";
        });
        if (!settings.tlsCertificate.empty())
        {
            tls_.emplace(net::ssl::context::tls_server);
            tls_->set_options(net::ssl::context::default_workarounds | net::ssl::context::no_sslv2 |
                              net::ssl::context::no_sslv3 | net::ssl::context::no_tlsv1 |
                              net::ssl::context::no_tlsv1_1 | net::ssl::context::single_dh_use);
            beast::error_code error;
            tls_->use_certificate_chain_file(settings.tlsCertificate, error);
            if (!error) tls_->use_private_key_file(settings.tlsKey, net::ssl::context::pem, error);
            if (error) throw std::runtime_error("cannot load the TLS certificate or key: " + error.message());
        }
    }

    ~Loop()
    {
        // Calls still running hold connections that post back into the loop: finish them first.
        workers_.join();
        loginWorkers_.join();
    }

    Loop(const Loop&) = delete;
    Loop& operator=(const Loop&) = delete;

    int Bind()
    {
        tcp::endpoint endpoint;
        beast::error_code error;
        const net::ip::address address = net::ip::make_address(settings_.host, error);
        if (!error)
        {
            endpoint = tcp::endpoint(address, static_cast<unsigned short>(settings_.port));
        }
        else
        {
            tcp::resolver resolver(io_);
            const auto found = resolver.resolve(settings_.host, std::to_string(settings_.port), error);
            if (error || found.empty()) throw std::runtime_error("cannot resolve " + settings_.host);
            endpoint = found.begin()->endpoint();
        }
        acceptor_.open(endpoint.protocol(), error);
        if (!error) acceptor_.set_option(net::socket_base::reuse_address(true), error);
        if (!error) acceptor_.bind(endpoint, error);
        if (!error) acceptor_.listen(net::socket_base::max_listen_connections, error);
        if (error)
            throw std::runtime_error("cannot listen on " + settings_.host + ":" + std::to_string(settings_.port) +
                                     ": " + error.message());
        const tcp::endpoint local = acceptor_.local_endpoint();
        const std::string host =
            local.address().is_v6() ? "[" + local.address().to_string() + "]" : local.address().to_string();
        shared_.listenAuthority = host + ":" + std::to_string(local.port());
        if (!settings_.metricsHost.empty())
        {
            const tcp::endpoint metrics(net::ip::make_address(settings_.metricsHost, error),
                                        static_cast<unsigned short>(settings_.metricsPort));
            if (!error) metricsAcceptor_.open(metrics.protocol(), error);
            if (!error) metricsAcceptor_.set_option(net::socket_base::reuse_address(true), error);
            if (!error) metricsAcceptor_.bind(metrics, error);
            if (!error) metricsAcceptor_.listen(64, error);
            if (error)
                throw std::runtime_error("cannot listen for metrics on " + settings_.metricsHost + ":" +
                                         std::to_string(settings_.metricsPort) + ": " + error.message());
            const tcp::endpoint bound = metricsAcceptor_.local_endpoint();
            ServerLog::Info(
                "metrics on http://" +
                (bound.address().is_v6() ? "[" + bound.address().to_string() + "]" : bound.address().to_string()) +
                ":" + std::to_string(bound.port()) + "/metrics");
        }
        return local.port();
    }

    bool Run()
    {
        Accept();
        if (metricsAcceptor_.is_open()) AcceptMetrics();
        std::vector<std::thread> threads;
        for (int index = 1; index < ioThreads_; ++index)
            threads.emplace_back([this] { io_.run(); });
        io_.run();
        for (std::thread& thread : threads)
            thread.join();
        return !failed_;
    }

    void Stop()
    {
        net::post(io_, [this] {
            if (stopping_.exchange(true)) return;
            beast::error_code ignored;
            acceptor_.close(ignored);
            metricsAcceptor_.close(ignored);
            // Idle kept-alive connections are left to their keep-alive time, not closed now: a
            // balancer may be sending a request on one this moment, and it never sends a POST again.
            // A request that still comes is answered with Connection: close.
            // Busy connections finish their request and get its answer; none is waited for longer
            // than this.
            ServerLog::Info("draining " + std::to_string(limiter_.Open()) + " connection(s) for at most " +
                            std::to_string(settings_.drainSeconds) + " s");
            stopTimer_.expires_after(std::chrono::seconds(settings_.drainSeconds));
            stopTimer_.async_wait([this](beast::error_code error) {
                if (!error) io_.stop();
            });
            WatchForLastConnection();
        });
    }

  private:
    // Checks the count every 20 ms. At zero it cancels the deadline and queues nothing more, so
    // the loop runs out of work and Run can return.
    void WatchForLastConnection()
    {
        if (limiter_.Open() == 0)
        {
            stopTimer_.cancel();
            return;
        }
        auto poll = std::make_shared<net::steady_timer>(io_, std::chrono::milliseconds(20));
        poll->async_wait([this, poll](beast::error_code error) {
            if (!error) WatchForLastConnection();
        });
    }

    void Accept()
    {
        // The new socket gets a strand of its own, so its handlers do not overlap although several
        // threads run the loop.
        acceptor_.async_accept(net::make_strand(io_), [this](beast::error_code error, tcp::socket socket) {
            if (stopping_) return;
            if (error)
            {
                if (error == net::error::operation_aborted) return;
                // Out of descriptors or memory: pause instead of spinning, the backlog holds the rest.
                if (!warnedAccept_.exchange(true)) ServerLog::Warning("accept failed: " + error.message());
                auto pause = std::make_shared<net::steady_timer>(io_, std::chrono::milliseconds(50));
                pause->async_wait([this, pause](beast::error_code) {
                    if (!stopping_) Accept();
                });
                return;
            }
            warnedAccept_ = false;
            // Admit finishes before the next accept is queued, so two threads are never in it at
            // once. The refusal counters are plain variables and rely on this order.
            Admit(std::move(socket));
            Accept();
        });
    }

    void AcceptMetrics()
    {
        metricsAcceptor_.async_accept(net::make_strand(io_), [this](beast::error_code error, tcp::socket socket) {
            if (stopping_ || error == net::error::operation_aborted) return;
            if (!error) std::make_shared<MetricsSession>(std::move(socket))->Start();
            AcceptMetrics();
        });
    }

    void Admit(tcp::socket socket)
    {
        beast::error_code error;
        const tcp::endpoint remote = socket.remote_endpoint(error);
        if (error) return;
        std::string peer = remote.address().to_string();
        switch (limiter_.TryAdmit(peer))
        {
        case ConnectionLimiter::Verdict::Admitted:
            break;
        case ConnectionLimiter::Verdict::TooManyFromAddress:
            ServerMetrics::Get().CountRefusal("too many connections from this address");
            LogRefusal(peer, "too many connections from this address");
            RefuseConnection(socket, "too many connections from this address", tls_.has_value());
            return;
        case ConnectionLimiter::Verdict::TooMany:
            ServerMetrics::Get().CountRefusal("too many connections");
            LogRefusal(peer, "too many connections");
            RefuseConnection(socket, "too many connections", tls_.has_value());
            return;
        }
        socket.set_option(tcp::no_delay(true), error);
        if (tls_)
            std::make_shared<HttpConnection<beast::ssl_stream<beast::tcp_stream>>>(
                beast::ssl_stream<beast::tcp_stream>(beast::tcp_stream(std::move(socket)), *tls_), shared_,
                std::move(peer))
                ->Start();
        else
            std::make_shared<HttpConnection<beast::tcp_stream>>(beast::tcp_stream(std::move(socket)), shared_,
                                                                std::move(peer))
                ->Start();
    }

    /// One line a second at most: a flood of refused connections must not flood the log.
    void LogRefusal(const std::string& peer, const char* why)
    {
        const auto now = std::chrono::steady_clock::now();
        // Refusals inside the quiet second are only counted: after 500 of them, the next refusal
        // past that second logs 501.
        ++refusedSinceLog_;
        if (now - lastRefusalLog_ < std::chrono::seconds(1)) return;
        ServerLog::Warning("refused " + std::to_string(refusedSinceLog_) + " connection(s), the last from " + peer +
                           ": " + why);
        refusedSinceLog_ = 0;
        lastRefusalLog_ = now;
    }

    const HttpSettings& settings_;
    ConnectionLimiter limiter_;
    ConnectionRegistry registry_;
    std::atomic<bool> stopping_{false};
    net::thread_pool workers_;
    net::thread_pool loginWorkers_;
    std::atomic<std::size_t> loginsQueued_{0};
    std::unique_ptr<const StaticFiles> staticFiles_;
    HttpShared shared_;
    int ioThreads_;
    net::io_context io_;
    std::optional<net::ssl::context> tls_;
    tcp::acceptor acceptor_;
    tcp::acceptor metricsAcceptor_;
    net::steady_timer stopTimer_;
    std::atomic<bool> warnedAccept_{false};
    bool failed_ = false;
    std::size_t refusedSinceLog_ = 0;
    std::chrono::steady_clock::time_point lastRefusalLog_{};
};

PortalHttpServer::PortalHttpServer(PortalService& service, HttpSettings settings) : settings_(std::move(settings))
{
    // Loop keeps a reference to the settings, so it must get the member and not the parameter.
    // settings_ is declared before loop_ and therefore outlives it.
    loop_ = std::make_unique<Loop>(service, settings_);
}

// Defined here because deleting Loop needs its full type, which the header only declares.
PortalHttpServer::~PortalHttpServer() = default;

int PortalHttpServer::Bind()
{
    return loop_->Bind();
}

bool PortalHttpServer::Run()
{
    return loop_->Run();
}

void PortalHttpServer::Stop()
{
    loop_->Stop();
}

} // namespace portal_server
