#pragma once

// One HTTP(S) connection on the event loop: it holds no thread while it waits. Only compiled into
// portal_http_server.cpp, which picks the stream type (plain TCP or TLS over TCP).

#include "server/api/portal_service.hpp"
#include "server/http/connection_limiter.hpp"
#include "server/http/host_header.hpp"
#include "server/http/portal_http_server.hpp"
#include "server/http/static_files.hpp"
#include "server/log/server_log.hpp"
#include "server/metrics/server_metrics.hpp"

#include <atomic>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace portal_server {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;

/// A connection as the server sees it when it stops.
class OpenConnection
{
  public:
    virtual ~OpenConnection() = default;
    /// Closes the connection if it waits for a request; one busy with a request finishes it first.
    virtual void CloseIfIdle() = 0;
};

/// The open connections, so that stopping can close the idle ones at once.
class ConnectionRegistry
{
  public:
    void Add(const void* key, std::weak_ptr<OpenConnection> connection)
    {
        std::lock_guard lock(mutex_);
        open_.emplace(key, std::move(connection));
    }
    void Remove(const void* key)
    {
        std::lock_guard lock(mutex_);
        open_.erase(key);
    }
    void CloseIdle()
    {
        std::vector<std::shared_ptr<OpenConnection>> connections;
        {
            std::lock_guard lock(mutex_);
            for (const auto& [key, weak] : open_)
                if (auto connection = weak.lock()) connections.push_back(std::move(connection));
        }
        for (const auto& connection : connections)
            connection->CloseIfIdle();
    }

  private:
    std::mutex mutex_;
    std::unordered_map<const void*, std::weak_ptr<OpenConnection>> open_;
};

/// What every connection shares with the server.
struct HttpShared
{
    PortalService& service;
    const HttpSettings& settings;
    std::string scheme;          ///< "http://" or "https://"
    std::string listenAuthority; ///< the listening address and port, for requests without a usable Host
    net::thread_pool& workers;
    net::thread_pool& loginWorkers; ///< for the requests that compute password hashes
    std::atomic<std::size_t>& loginsQueued;
    ConnectionLimiter& limiter;
    ConnectionRegistry& registry;
    std::atomic<bool>& stopping;
    const StaticFiles* staticFiles; ///< null without a web root
};

/// The framing rules the parser leaves open: at most one Content-Length, of digits only; a
/// Transfer-Encoding only as a lone "chunked" and never beside a Content-Length; exactly one Host on
/// HTTP/1.1. Anything else could be read differently by a proxy in front, so it is refused.
inline const char* FramingProblem(const http::request_header<>& header)
{
    std::size_t lengths = 0;
    std::size_t encodings = 0;
    std::size_t hosts = 0;
    for (const auto& field : header)
    {
        if (field.name() == http::field::content_length)
        {
            ++lengths;
            const auto value = field.value();
            if (value.empty() || value.find_first_not_of("0123456789") != beast::string_view::npos)
                return "the Content-Length is not a number";
        }
        else if (field.name() == http::field::transfer_encoding)
        {
            ++encodings;
            if (!beast::iequals(field.value(), "chunked")) return "only the chunked transfer coding is accepted";
        }
        else if (field.name() == http::field::host)
        {
            ++hosts;
        }
    }
    if (lengths > 1) return "more than one Content-Length";
    if (encodings > 1) return "more than one Transfer-Encoding";
    if (lengths > 0 && encodings > 0) return "both Content-Length and Transfer-Encoding";
    if (header.version() >= 11 && hosts != 1) return "an HTTP/1.1 request needs exactly one Host";
    return nullptr;
}

/// True for "/rest" and everything under "/rest/": the portal's paths, never taken from the web root.
inline bool IsPortalTarget(beast::string_view target)
{
    target = target.substr(0, target.find('?'));
    return target == "/rest" || target.starts_with("/rest/");
}

/// The load balancer's health check.
inline bool IsHealthTarget(beast::string_view target)
{
    return target.substr(0, target.find('?')) == "/rest/health";
}

/// The service name of "/rest/{service}/amfJson" (a query is ignored), or empty for other targets.
inline std::string PortalServiceOfTarget(beast::string_view target)
{
    target = target.substr(0, target.find('?'));
    constexpr beast::string_view prefix = "/rest/";
    constexpr beast::string_view suffix = "/amfJson";
    if (target.size() <= prefix.size() + suffix.size() || !target.starts_with(prefix) || !target.ends_with(suffix))
        return {};
    const beast::string_view service = target.substr(prefix.size(), target.size() - prefix.size() - suffix.size());
    if (service.find('/') != beast::string_view::npos) return {};
    return std::string(service);
}

template <class Stream>
class HttpConnection final : public OpenConnection, public std::enable_shared_from_this<HttpConnection<Stream>>
{
  public:
    static constexpr bool kTls = !std::is_same_v<Stream, beast::tcp_stream>;

    HttpConnection(Stream stream, HttpShared& shared, std::string peer)
        : stream_(std::move(stream)), shared_(shared), peer_(std::move(peer))
    {
    }

    ~HttpConnection() override
    {
        shared_.registry.Remove(this);
        shared_.limiter.Release(peer_);
    }

    HttpConnection(const HttpConnection&) = delete;
    HttpConnection& operator=(const HttpConnection&) = delete;

    void Start()
    {
        shared_.registry.Add(this, this->weak_from_this());
        net::dispatch(stream_.get_executor(), [self = this->shared_from_this()] { self->Begin(); });
    }

    void CloseIfIdle() override
    {
        net::post(stream_.get_executor(), [self = this->shared_from_this()] {
            if (self->idle_) Lowest(self->stream_).cancel();
        });
    }

  private:
    static beast::tcp_stream& Lowest(Stream& stream) { return beast::get_lowest_layer(stream); }
    std::chrono::seconds RequestTime() const { return std::chrono::seconds(shared_.settings.requestSeconds); }

    void Begin()
    {
        if constexpr (kTls)
        {
            Lowest(stream_).expires_after(RequestTime());
            stream_.async_handshake(net::ssl::stream_base::server,
                                    [self = this->shared_from_this()](beast::error_code error) {
                                        if (error) return self->Drop();
                                        self->WaitForRequest();
                                    });
        }
        else
        {
            WaitForRequest();
        }
    }

    /// The keep-alive wait: until the first byte of the next request, at most the keep-alive time.
    void WaitForRequest()
    {
        // While the server drains, a connection whose last answer kept it alive still waits: the
        // client may already be sending on it.
        if (buffer_.size() > 0) return ReadHeader(); // a pipelined request is already here
        idle_ = true;
        Lowest(stream_).expires_after(std::chrono::seconds(shared_.settings.keepAliveSeconds));
        stream_.async_read_some(buffer_.prepare(kReadChunk),
                                [self = this->shared_from_this()](beast::error_code error, std::size_t count) {
                                    self->idle_ = false;
                                    if (error) return self->Drop();
                                    self->buffer_.commit(count);
                                    self->ReadHeader();
                                });
    }

    /// One deadline for the whole head and body from the request's first byte, however the bytes
    /// trickle in. The bytes at hand are parsed in place; the loop is only asked for more.
    void ReadHeader()
    {
        parser_.emplace();
        parser_->header_limit(kHeaderLimit);
        parser_->body_limit(shared_.settings.maxBodyBytes);
        parser_->on_chunk_header(chunkHeaderCheck_);
        framingChecked_ = false;
        continuePending_ = false;
        Lowest(stream_).expires_after(RequestTime());
        Parse();
    }

    void Parse()
    {
        while (!parser_->is_done())
        {
            beast::error_code error = http::error::need_more;
            if (buffer_.size() > 0)
            {
                const bool headerWasDone = parser_->is_header_done();
                const std::size_t used = parser_->put(buffer_.data(), error);
                // The parser joins folded lines, which a proxy in front may read otherwise.
                if (!headerWasDone && parser_->is_header_done() &&
                    HasFoldedLine(static_cast<const char*>(buffer_.data().data()), used))
                    return Refuse(400, "a folded header line");
                buffer_.consume(used);
            }
            if (!framingChecked_ && parser_->is_header_done())
            {
                framingChecked_ = true;
                if (const char* problem = FramingProblem(parser_->get())) return Refuse(400, problem);
                if (!error || error == http::error::need_more)
                {
                    const beast::string_view expect = parser_->get()[http::field::expect];
                    if (!expect.empty() && !beast::iequals(expect, "100-continue"))
                        return Refuse(417, "only Expect: 100-continue is understood");
                    continuePending_ = !expect.empty() && parser_->get().version() >= 11;
                }
            }
            if (error == http::error::need_more)
            {
                // The parser keeps an unfinished chunk line (size, extensions) or trailer in the
                // buffer, which must not grow without end.
                if (parser_->is_header_done() && buffer_.size() > kMaxChunkLine)
                    return Refuse(400, "a chunk line or trailer is too long");
                // A client waiting for 100 Continue sends its body only after it.
                if (continuePending_)
                {
                    continuePending_ = false;
                    if (buffer_.size() == 0) return SendContinue();
                }
                return ReadMore();
            }
            if (error) return RefuseUnreadable(error);
        }
        OnRequest();
    }

    /// True when a line of the head in the first `size` bytes starts with a space or tab.
    static bool HasFoldedLine(const char* bytes, std::size_t size)
    {
        const std::string_view head(bytes, size);
        const std::size_t end = std::min(head.find("\r\n\r\n"), size);
        for (std::size_t at = head.find('\n'); at != std::string_view::npos && at + 1 < end;
             at = head.find('\n', at + 1))
            if (head[at + 1] == ' ' || head[at + 1] == '\t') return true;
        return false;
    }

    void SendContinue()
    {
        static constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
        net::async_write(stream_, net::buffer(kContinue.data(), kContinue.size()),
                         [self = this->shared_from_this()](beast::error_code error, std::size_t) {
                             if (error) return self->Drop();
                             self->ReadMore();
                         });
    }

    void ReadMore()
    {
        if (buffer_.size() + kReadChunk > kMaxBuffered) return Refuse(400, "the request is not valid HTTP");
        stream_.async_read_some(buffer_.prepare(kReadChunk),
                                [self = this->shared_from_this()](beast::error_code error, std::size_t count) {
                                    if (error) return self->RefuseUnreadable(error);
                                    self->buffer_.commit(count);
                                    self->Parse();
                                });
    }

    void RefuseUnreadable(beast::error_code error)
    {
        if (error == http::error::body_limit) return Refuse(413, "the body is larger than the limit");
        if (error == http::error::header_limit) return Refuse(431, "the request head is too large");
        if (error == http::error::bad_chunk_extension) return Refuse(400, "a chunk extension is too long or malformed");
        // A client that went away or ran out of time gets no answer; garbage gets 400.
        if (error == beast::error::timeout || error == net::error::eof || error == http::error::end_of_stream ||
            error == http::error::partial_message || error == net::error::operation_aborted ||
            error == net::error::connection_reset || error.category() == net::error::get_ssl_category() ||
            error == net::ssl::error::stream_truncated)
            return Drop();
        return Refuse(400, "the request is not valid HTTP");
    }

    void OnRequest()
    {
        request_ = parser_->release();
        parser_.reset();
        if (IsHealthTarget(request_.target())) return AnswerHealth();
        if (shared_.staticFiles && !IsPortalTarget(request_.target())) return AnswerStatic();
        const std::string service = PortalServiceOfTarget(request_.target());
        if (service.empty()) return Refuse(404, "no such resource", false);
        if (request_.method() != http::verb::post) return Refuse(405, "only POST is answered here", false);

        CallContext context;
        context.peer = peer_;
        const beast::string_view field = request_[http::field::host];
        const std::string host(field.data(), field.size());
        context.baseUrl = shared_.scheme + (IsValidHostHeader(host) ? host : shared_.listenAuthority);
        if (shared_.service.RunsWithoutStorage(service))
        {
            Answer(Call(shared_.service, service, request_.body(), context));
            return;
        }
        if (shared_.service.HashesPasswords(service))
        {
            // Logins wait for a hash slot: on workers of their own, in a queue of bounded length,
            // so that a flood of them never holds the workers that serve saves and loads.
            if (shared_.loginsQueued.fetch_add(1) >= shared_.settings.loginQueue)
            {
                --shared_.loginsQueued;
                return Refuse(503, "too many logins waiting", false);
            }
            return RunOn(shared_.loginWorkers, service, std::move(context), &shared_.loginsQueued);
        }
        RunOn(shared_.workers, service, std::move(context), nullptr);
    }

    /// Storage work may block: it runs on the workers so that the event loop keeps accepting and
    /// timing out other connections. `home` keeps the loop running until the answer is back.
    void RunOn(net::thread_pool& pool, const std::string& service, CallContext context,
               std::atomic<std::size_t>* queued)
    {
        net::post(pool,
                  [self = this->shared_from_this(), service, context = std::move(context), queued,
                   home = net::prefer(stream_.get_executor(), net::execution::outstanding_work.tracked)]() mutable {
                      ServiceReply reply = Call(self->shared_.service, service, self->request_.body(), context);
                      if (queued) --*queued;
                      net::post(home, [self, reply = std::move(reply)]() mutable { self->Answer(std::move(reply)); });
                  });
    }

    /// For the load balancer: 200 while this instance serves and its database answers; 503 once it
    /// drains (so that the balancer sends no more) or when the database does not answer.
    void AnswerHealth()
    {
        if (request_.method() != http::verb::get) return Refuse(405, "only GET is answered here", false, "GET");
        if (shared_.stopping) return Answer({503, R"({"status":"draining"})"});
        net::post(shared_.workers,
                  [self = this->shared_from_this(),
                   home = net::prefer(stream_.get_executor(), net::execution::outstanding_work.tracked)]() mutable {
                      ServiceReply reply = self->shared_.service.StorageAnswers()
                                               ? ServiceReply{200, R"({"status":"ok"})"}
                                               : ServiceReply{503, R"({"status":"storage unavailable"})"};
                      net::post(home, [self, reply = std::move(reply)]() mutable { self->Answer(std::move(reply)); });
                  });
    }

    static ServiceReply Call(PortalService& service, const std::string& name, const std::string& body,
                             const CallContext& context)
    {
        try
        {
            return service.Handle(name, body, context);
        }
        catch (const std::exception& error)
        {
            ServerLog::Error("fault answering /rest/" + name + "/amfJson from " + context.peer + ": " + error.what());
        }
        catch (...)
        {
            ServerLog::Error("fault answering /rest/" + name + "/amfJson from " + context.peer);
        }
        return {500, ErrorBody("internal error")};
    }

    void Answer(ServiceReply reply)
    {
        ++answered_;
        const bool keepAlive =
            request_.keep_alive() && answered_ < shared_.settings.keepAliveRequests && !shared_.stopping;
        Write(reply.httpStatus, std::move(reply.body), keepAlive, request_.version());
    }

    /// A file of the web root: read from disk on the loop (a local file, opened and sent a piece at
    /// a time as the socket takes it), never whole in memory.
    void AnswerStatic()
    {
        StaticAnswer answer = shared_.staticFiles->Answer(request_);
        if (answer.problem)
        {
            const std::string line = "static " + std::string(request_.method_string()) + " " +
                                     std::string(request_.target().substr(0, 200)) + " from " + peer_ + ": HTTP " +
                                     std::to_string(static_cast<unsigned>(answer.status)) + " (" + answer.problem + ")";
            ServerLog::Refusal(answer.suspicious || answer.status != http::status::not_found ? LogLevel::Warning
                                                                                             : LogLevel::Info,
                               line);
        }
        ++answered_;
        const bool keepAlive =
            request_.keep_alive() && answered_ < shared_.settings.keepAliveRequests && !shared_.stopping;
        if (answer.file.is_open())
        {
            http::response<http::basic_file_body<beast::file_posix>> response;
            response.body() = std::move(answer.file);
            WriteStatic(std::move(response), answer, keepAlive);
        }
        else if (!answer.body.empty())
        {
            http::response<http::string_body> response;
            response.body() = std::move(answer.body);
            WriteStatic(std::move(response), answer, keepAlive);
        }
        else
        {
            WriteStatic(http::response<http::empty_body>(), answer, keepAlive);
        }
    }

    template <class Body> void WriteStatic(http::response<Body> response, const StaticAnswer& answer, bool keepAlive)
    {
        ServerMetrics::Get().CountResponse(static_cast<unsigned>(answer.status));
        response.version(request_.version());
        response.result(answer.status);
        for (const auto& field : answer.fields)
            response.set(field.name_string(), field.value());
        response.keep_alive(keepAlive);
        if constexpr (!std::is_same_v<Body, http::empty_body>) response.prepare_payload();
        auto message = std::make_shared<http::response<Body>>(std::move(response));
        Lowest(stream_).expires_after(RequestTime());
        http::async_write(stream_, *message,
                          [self = this->shared_from_this(), message, keepAlive](beast::error_code error, std::size_t) {
                              if (error) return self->Drop();
                              if (keepAlive) return self->WaitForRequest();
                              self->Linger();
                          });
    }

    /// Answers with an error; a request whose rest cannot be read safely also ends the connection.
    void Refuse(int status, const char* why, bool close = true, const char* allow = "POST")
    {
        const std::string method =
            parser_ ? std::string(parser_->get().method_string()) : std::string(request_.method_string());
        const std::string target = parser_ ? std::string(parser_->get().target()) : std::string(request_.target());
        ServerMetrics::Get().CountRefusal(why);
        ServerLog::Refusal(LogLevel::Warning,
                           "refused " +
                               (method.empty() ? std::string("request") : method + " " + target.substr(0, 200)) +
                               " from " + peer_ + ": HTTP " + std::to_string(status) + " (" + why + ")");
        const unsigned version = parser_ ? parser_->get().version() : request_.version();
        const bool keepAlive = !close && request_.keep_alive() && !shared_.stopping;
        parser_.reset();
        Write(status, ErrorBody(why), keepAlive, version == 10 ? 10 : 11, allow);
    }

    void Write(int status, std::string body, bool keepAlive, unsigned version, const char* allow = "POST")
    {
        ServerMetrics::Get().CountResponse(static_cast<unsigned>(status));
        response_.emplace();
        response_->version(version);
        response_->result(static_cast<unsigned>(status));
        if (status == 405) response_->set(http::field::allow, allow);
        if (status == 503 || status == 429) response_->set(http::field::retry_after, "1");
        response_->set(http::field::content_type, "application/json");
        response_->body() = std::move(body);
        response_->keep_alive(keepAlive);
        response_->prepare_payload();
        serializer_.emplace(*response_);
        writeDeadline_ = std::chrono::steady_clock::now() + RequestTime();
        WriteSome(keepAlive);
    }

    /// The answer goes out as the client takes it; a client that takes nothing for
    /// --write-stall-seconds is dropped, so that one that never reads does not pin its answer in
    /// memory for the whole request time.
    void WriteSome(bool keepAlive)
    {
        const auto stall =
            std::chrono::steady_clock::duration(std::chrono::seconds(shared_.settings.writeStallSeconds));
        // Our own timer rather than the stream's, whose expiry would close gracefully and leave the
        // system holding the unsent rest.
        Lowest(stream_).expires_never();
        stallTimer_.expires_after(std::min(stall, writeDeadline_ - std::chrono::steady_clock::now()));
        stallTimer_.async_wait([self = this->shared_from_this()](beast::error_code error) {
            if (!error) self->Abort();
        });
        http::async_write_some(stream_, *serializer_,
                               [self = this->shared_from_this(), keepAlive](beast::error_code error, std::size_t) {
                                   self->stallTimer_.cancel();
                                   if (!error && !self->serializer_->is_done()) return self->WriteSome(keepAlive);
                                   self->serializer_.reset();
                                   self->response_.reset();
                                   if (error) return self->Abort();
                                   if (keepAlive) return self->WaitForRequest();
                                   self->Linger();
                               });
    }

    /// After a last answer: stop sending, and read and drop what the client still sends for a
    /// moment, so that closing does not reset the connection before the client has read the answer.
    void Linger()
    {
        if constexpr (kTls)
        {
            Lowest(stream_).expires_after(std::chrono::seconds(1));
            stream_.async_shutdown([self = this->shared_from_this()](beast::error_code) { self->Drop(); });
        }
        else
        {
            beast::error_code ignored;
            Lowest(stream_).socket().shutdown(net::ip::tcp::socket::shutdown_send, ignored);
            Lowest(stream_).expires_after(std::chrono::seconds(2));
            Discard();
        }
    }

    void Discard()
    {
        buffer_.clear();
        stream_.async_read_some(buffer_.prepare(kReadChunk),
                                [self = this->shared_from_this()](beast::error_code error, std::size_t) {
                                    if (error) return self->Drop();
                                    self->Discard();
                                });
    }

    /// For a client that stopped taking its answer: a reset instead of a close, so that the system
    /// does not go on holding and resending the rest of the answer either.
    void Abort()
    {
        beast::error_code ignored;
        Lowest(stream_).socket().set_option(net::socket_base::linger(true, 0), ignored);
        Drop();
    }

    void Drop()
    {
        idle_ = false;
        beast::error_code ignored;
        Lowest(stream_).socket().close(ignored);
    }

    static constexpr std::size_t kReadChunk = 16 * 1024;
    static constexpr std::uint32_t kHeaderLimit = 16 * 1024;
    static constexpr std::size_t kMaxChunkLine = 4 * 1024;
    static constexpr std::size_t kMaxChunkExtension = 256;
    /// The head's limit and one read: nothing a well-formed request needs is larger.
    static constexpr std::size_t kMaxBuffered = kHeaderLimit + 2 * kReadChunk;

    Stream stream_;
    HttpShared& shared_;
    std::string peer_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    http::request<http::string_body> request_;
    std::optional<http::response<http::string_body>> response_;
    std::optional<http::response_serializer<http::string_body>> serializer_;
    std::chrono::steady_clock::time_point writeDeadline_{};
    net::steady_timer stallTimer_{stream_.get_executor()};
    int answered_ = 0;
    bool idle_ = false;
    bool framingChecked_ = false;
    bool continuePending_ = false;
    /// Chunk extensions mean nothing here; a long one is refused rather than carried along.
    std::function<void(std::uint64_t, beast::string_view, beast::error_code&)> chunkHeaderCheck_ =
        [](std::uint64_t, beast::string_view extensions, beast::error_code& error) {
            if (extensions.size() > kMaxChunkExtension) error = http::error::bad_chunk_extension;
        };
};

} // namespace portal_server
