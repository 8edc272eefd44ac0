/*
 * Runs a real HTTP or HTTPS server inside the test process, so that client code can be exercised
 * over a socket. Both constructors end in the same start-up, which installs a catch-all handler,
 * binds a port and serves from a background thread. Each request that reaches the handler is
 * recorded and matched to a route under the mutex, and its handler then runs with the mutex
 * released. Tests add routes and read the record through that same mutex. Two static helpers, for
 * a port and for a certificate, need no server.
 */
#include "tests/support/loopback_http_server.hpp"

#include <arpa/inet.h>
#include <chrono>
#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <stdexcept>
#include <strings.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace test_support {

std::string ReceivedRequest::Header(std::string_view name) const
{
    for (const auto& [key, value] : headers)
    {
        // The lengths are compared first, so "Content" does not match "Content-Type", and the
        // bounded compare is needed because a string_view need not end in a null. With repeated
        // headers the first match wins.
        if (key.size() == name.size() && ::strncasecmp(key.data(), name.data(), name.size()) == 0)
        {
            return value;
        }
    }
    return {};
}

LoopbackHttpServer::LoopbackHttpServer() : server(std::make_unique<httplib::Server>())
{
    Start();
}

LoopbackHttpServer::LoopbackHttpServer(const TlsFiles& files)
    : server(std::make_unique<httplib::SSLServer>(files.certificate.c_str(), files.privateKey.c_str())), tls(true)
{
    // Checked before the thread exists: when a constructor throws, the destructor does not run, so
    // nothing would join a thread started earlier.
    if (!server->is_valid())
    {
        throw std::runtime_error("the TLS server cannot use " + files.certificate.string());
    }
    Start();
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    // Stopping makes the listen call return, which lets the join finish. The join must come before
    // the members go, because the serving threads use the mutex, routes and record, and destroying
    // a joinable std::thread ends the process.
    server->stop();
    if (thread.joinable())
    {
        thread.join();
    }
}

void LoopbackHttpServer::Start()
{
    auto dispatch = [this](const httplib::Request& request, httplib::Response& response) {
        Dispatch(request, response);
    };
    // The pattern is a regular expression that matches any path. The real choice of route is made
    // for each request in Dispatch, which is why routes can be added while the server runs.
    for (const char* pattern : {".*"})
    {
        server->Get(pattern, dispatch);
        server->Post(pattern, dispatch);
        server->Put(pattern, dispatch);
        server->Delete(pattern, dispatch);
    }
    // Binding happens here and not on the thread, so the port is known, and Url can be used, as
    // soon as the constructor returns.
    port = server->bind_to_any_port("127.0.0.1");
    if (port <= 0)
    {
        throw std::runtime_error("the loopback server cannot bind a port on 127.0.0.1");
    }
    thread = std::thread([this] { server->listen_after_bind(); });
    // Listening begins on the other thread at some later moment, so this polls every millisecond
    // until the server reports that it runs. The ten-second limit keeps a server that never comes
    // up from hanging the test here.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!server->is_running() && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void LoopbackHttpServer::Dispatch(const httplib::Request& request, httplib::Response& response)
{
    // The handler is copied out under the lock and called after it is released. A handler may
    // therefore call Handle or Requests itself without deadlocking on the non-recursive mutex, and
    // replacing the route meanwhile does not disturb the call in progress.
    Handler handler;
    {
        std::lock_guard lock(mutex);
        // Recorded before the lookup, so requests that end in a 404 are listed too.
        received.push_back(ReceivedRequest{request.method, request.path, request.body, request.headers});
        // Both parts of the key must match exactly: a route for "/a" does not serve "/a/", nor a
        // POST when it was added for GET.
        auto it = routes.find({request.method, request.path});
        if (it != routes.end())
        {
            handler = it->second;
        }
    }
    if (handler)
    {
        handler(request, response);
    }
    else
    {
        response.status = 404;
        response.set_content("no route", "text/plain");
    }
}

void LoopbackHttpServer::Handle(const std::string& method, const std::string& path, Handler handler)
{
    std::lock_guard lock(mutex);
    // A second call for the same method and path replaces the earlier handler, so a test can
    // change an answer midway.
    routes[{method, path}] = std::move(handler);
}

void LoopbackHttpServer::Reply(const std::string& method, const std::string& path, int status, std::string body,
                               std::string contentType)
{
    // The handler outlives this call, so it owns the body and content type, and it can give the
    // same answer any number of times.
    Handle(method, path,
           [status, body = std::move(body), contentType = std::move(contentType)](const httplib::Request&,
                                                                                  httplib::Response& response) {
               response.status = status;
               response.set_content(body, contentType.c_str());
           });
}

std::string LoopbackHttpServer::Url(std::string_view path) const
{
    return std::string(tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(port) + std::string(path);
}

std::vector<ReceivedRequest> LoopbackHttpServer::Requests() const
{
    // The result is a copy taken under the lock, so the caller can walk it while more requests
    // arrive.
    std::lock_guard lock(mutex);
    return received;
}

int LoopbackHttpServer::UnusedPort()
{
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
    {
        throw std::runtime_error("cannot open a socket");
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 asks the kernel to pick a free port, and getsockname then reads back which one it
    // chose.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    {
        ::close(fd);
        throw std::runtime_error("cannot bind a socket on 127.0.0.1");
    }
    // Bound but never listening: connections to it are refused until the socket closes, and
    // after that only a new bind to the same port could take it.
    ::close(fd);
    return ntohs(address.sin_port);
}

std::optional<TlsFiles> LoopbackHttpServer::MakeSelfSignedCertificate(const std::filesystem::path& folder,
                                                                      std::string& error)
{
    TlsFiles files{folder / "loopback-cert.pem", folder / "loopback-key.pem"};
    std::string keyOut = files.privateKey.string();
    std::string certOut = files.certificate.string();
    // The key is left unencrypted (-nodes) so that the server can load it without a passphrase.
    // The address is also given as an IP subjectAltName, since clients that verify the host look
    // there for an address.
    std::vector<std::string> arguments = {"openssl",
                                          "req",
                                          "-x509",
                                          "-newkey",
                                          "ec",
                                          "-pkeyopt",
                                          "ec_paramgen_curve:prime256v1",
                                          "-nodes",
                                          "-days",
                                          "2",
                                          "-subj",
                                          "/CN=127.0.0.1",
                                          "-addext",
                                          "subjectAltName=IP:127.0.0.1",
                                          "-keyout",
                                          keyOut,
                                          "-out",
                                          certOut};
    // These pointers refer to the strings in arguments, which must stay unchanged until the spawn
    // call has returned. The list has to end in a null pointer.
    std::vector<char*> argv;
    for (std::string& argument : arguments)
    {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    int spawned = ::posix_spawnp(&child, "openssl", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number itself. A missing program may instead show up as a
    // child that exits with 127, which the status check below catches.
    if (spawned != 0)
    {
        error = "cannot run openssl";
        return std::nullopt;
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // An exit status exists only for a child that exited by itself, so death by a signal is tested
    // first.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    {
        error = "openssl failed to make a certificate";
        return std::nullopt;
    }
    return files;
}

} // namespace test_support
