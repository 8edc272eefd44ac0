// The reference for the portal server's load figures: a bare Boost.Beast server on the same event
// loop layout (the same number of I/O threads, a strand per connection, keep-alive), answering every
// request with a fixed text.
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;

class HelloConnection : public std::enable_shared_from_this<HelloConnection>
{
  public:
    explicit HelloConnection(tcp::socket socket) : stream_(std::move(socket)) {}

    void Read()
    {
        request_ = {};
        stream_.expires_after(std::chrono::seconds(5));
        http::async_read(stream_, buffer_, request_, [self = shared_from_this()](beast::error_code error, std::size_t) {
            if (error) return;
            self->Write();
        });
    }

  private:
    void Write()
    {
        response_ = {};
        response_.version(request_.version());
        response_.result(http::status::ok);
        response_.set(http::field::content_type, "text/plain");
        response_.body() = "Hello World!";
        response_.keep_alive(request_.keep_alive());
        response_.prepare_payload();
        http::async_write(stream_, response_, [self = shared_from_this()](beast::error_code error, std::size_t) {
            if (error || !self->response_.keep_alive()) return;
            self->Read();
        });
    }

    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    http::request<http::string_body> request_;
    http::response<http::string_body> response_;
};

void Accept(net::io_context& io, tcp::acceptor& acceptor)
{
    acceptor.async_accept(net::make_strand(io), [&io, &acceptor](beast::error_code error, tcp::socket socket) {
        if (!error)
        {
            socket.set_option(tcp::no_delay(true), error);
            std::make_shared<HelloConnection>(std::move(socket))->Read();
        }
        Accept(io, acceptor);
    });
}

} // namespace

int main(int argc, char** argv)
{
    const int threads = argc > 1 ? std::stoi(argv[1]) : 2;
    net::io_context io(threads);
    tcp::acceptor acceptor(io);
    const tcp::endpoint endpoint(net::ip::make_address("127.0.0.1"), 0);
    acceptor.open(endpoint.protocol());
    acceptor.set_option(net::socket_base::reuse_address(true));
    acceptor.bind(endpoint);
    acceptor.listen(net::socket_base::max_listen_connections);
    std::printf("hello ready on http://127.0.0.1:%d\n", acceptor.local_endpoint().port());
    std::fflush(stdout);
    Accept(io, acceptor);
    std::vector<std::thread> pool;
    for (int index = 1; index < threads; ++index)
        pool.emplace_back([&io] { io.run(); });
    io.run();
    for (std::thread& thread : pool)
        thread.join();
    return 0;
}
