// The reference for the portal server's load figures: a bare cpp-httplib server with the same
// threads and keep-alive settings, answering every POST with a fixed text.
#include <csignal>
#include <cstdio>
#include <httplib.h>
#include <string>
#include <sys/socket.h>

namespace {

// The same wider listen backlog as portal-server, so that both are measured alike.
class HelloServer : public httplib::Server
{
  public:
    void WidenBacklog() { ::listen(svr_sock_, SOMAXCONN); }
};

} // namespace

int main(int argc, char** argv)
{
    const int threads = argc > 1 ? std::stoi(argv[1]) : 128;
    HelloServer server;
    server.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
    server.set_keep_alive_max_count(10000);
    server.set_keep_alive_timeout(5);
    server.set_tcp_nodelay(true);
    server.Post(R"(/rest/([^/]+)/amfJson)", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("Hello World!", "text/plain");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    if (port <= 0) return 1;
    server.WidenBacklog();
    std::printf("hello ready on http://127.0.0.1:%d\n", port);
    std::fflush(stdout);
    return server.listen_after_bind() ? 0 : 1;
}
