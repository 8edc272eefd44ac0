#include "tests/server/nginx_process.hpp"

#include <arpa/inet.h>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace portal_test {

namespace {

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string Trimmed(const std::string& line)
{
    const std::size_t first = line.find_first_not_of(" \t");
    return first == std::string::npos ? "" : line.substr(first);
}

bool Accepts(int port)
{
    const int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(probe);
    return ok;
}

/// waitpid with a limit: true once the child has been reaped.
bool Reaped(pid_t pid, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;)
    {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

/// "127.0.0.1:8081, 127.0.0.1:8082 : 127.0.0.1:8083" (a comma per retry, a colon per upstream
/// group) gives its ports; "-" none.
std::vector<int> PortsOf(const std::string& addresses)
{
    std::vector<int> ports;
    std::istringstream parts(addresses);
    std::string part;
    while (parts >> part)
    {
        while (!part.empty() && part.back() == ',')
            part.pop_back();
        const std::size_t colon = part.rfind(':');
        if (colon == std::string::npos || colon + 1 == part.size()) continue;
        ports.push_back(std::stoi(part.substr(colon + 1)));
    }
    return ports;
}

} // namespace

std::filesystem::path NginxExecutable(std::string& why)
{
    const char* configured = std::getenv("PORTAL_TEST_NGINX");
    const std::filesystem::path path = configured != nullptr && *configured != '\0' ? configured : "/usr/sbin/nginx";
    if (::access(path.c_str(), X_OK) == 0) return path;
    why = "no nginx at " + path.string() + " (package nginx; tools/test_env/nginx.sh sets PORTAL_TEST_NGINX)";
    return {};
}

std::string LoopbackSite(const std::string& shipped, const std::vector<int>& upstreamPorts, int listenPort)
{
    std::istringstream lines(shipped);
    std::ostringstream site;
    std::string line;
    bool inUpstream = false;
    bool serversWritten = false;
    bool listenWritten = false;
    while (std::getline(lines, line))
    {
        const std::string text = Trimmed(line);
        if (text.rfind("upstream ", 0) == 0) inUpstream = true;
        if (inUpstream && text == "}") inUpstream = false;
        if (inUpstream && text.rfind("server ", 0) == 0)
        {
            if (serversWritten) continue;
            // The first shipped server's parameters (max_fails and the like) for every test instance.
            std::istringstream words(text.substr(0, text.find(';')));
            std::string word, parameters;
            words >> word >> word;
            while (words >> word)
                parameters += " " + word;
            for (const int port : upstreamPorts)
                site << "    server 127.0.0.1:" << port << parameters << ";\n";
            serversWritten = true;
            continue;
        }
        if (text.rfind("listen ", 0) == 0)
        {
            if (!listenWritten) site << "    listen 127.0.0.1:" << listenPort << ";\n";
            listenWritten = true;
            continue;
        }
        if (text.rfind("ssl_", 0) == 0) continue;
        site << line << "\n";
    }
    if (!serversWritten || !listenWritten)
        throw std::runtime_error("the shipped nginx site has no upstream servers or no listen line");
    return site.str();
}

int FreePort()
{
    const int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    {
        ::close(probe);
        throw std::runtime_error("cannot find a free port");
    }
    ::close(probe);
    return ntohs(address.sin_port);
}

NginxProcess::NginxProcess(const std::filesystem::path& executable, const std::filesystem::path& folder,
                           const std::string& site, int port)
    : port_(port), folder_(folder)
{
    std::filesystem::create_directories(folder_ / "logs");
    const std::string f = folder_.string();
    std::ofstream(folder_ / "site.conf") << site;
    std::ofstream config(folder_ / "nginx.conf");
    config << "daemon off;\n"
              "worker_processes 2;\n"
              "pid "
           << f << "/nginx.pid;\n"
           << "error_log " << f << "/logs/error.log notice;\n"
           << "events { worker_connections 4096; }\n"
              "http {\n"
              "    log_format upstream '$msec $status \"$request_uri\" \"$upstream_addr\" \"$upstream_status\"';\n"
              "    access_log "
           << f << "/logs/access.log upstream;\n"
           << "    include " << f << "/site.conf;\n"
           << "}\n";
    config.close();

    const std::string prefix = f + "/";
    const std::string configFile = f + "/nginx.conf";
    const std::string startLog = f + "/logs/error.log";
    std::vector<std::string> arguments = {executable.string(), "-p", prefix, "-c", configFile, "-e", startLog};
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A group of its own, so that its workers can be ended with it and by its id only.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    const int rc = posix_spawn(&pid_, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (rc != 0) throw std::runtime_error("cannot start " + executable.string());

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!Accepts(port_))
    {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_)
        {
            pid_ = -1;
            throw std::runtime_error("nginx exited at start:\n" + ErrorLog());
        }
        if (std::chrono::steady_clock::now() > deadline)
        {
            Stop();
            throw std::runtime_error("nginx did not listen in time:\n" + ErrorLog());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

NginxProcess::~NginxProcess()
{
    Stop();
}

void NginxProcess::Stop()
{
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    if (!Reaped(pid_, std::chrono::seconds(10)))
    {
        ::kill(-pid_, SIGKILL);
        Reaped(pid_, std::chrono::seconds(5));
    }
    pid_ = -1;
}

std::vector<AccessEntry> NginxProcess::AccessLog() const
{
    std::vector<AccessEntry> entries;
    std::istringstream lines(ReadFile(folder_ / "logs" / "access.log"));
    std::string line;
    while (std::getline(lines, line))
    {
        // 1700000000.123 200 "/rest/AppState/amfJson" "127.0.0.1:1, 127.0.0.1:2" "502, 200"
        AccessEntry entry;
        std::istringstream fields(line);
        fields >> entry.seconds >> entry.status;
        std::vector<std::string> quoted;
        for (std::size_t open = line.find('"'); open != std::string::npos; open = line.find('"', open))
        {
            const std::size_t close = line.find('"', open + 1);
            if (close == std::string::npos) break;
            quoted.push_back(line.substr(open + 1, close - open - 1));
            open = close + 1;
        }
        if (!fields || quoted.size() != 3) continue;
        entry.uri = quoted[0];
        entry.upstreamPorts = PortsOf(quoted[1]);
        std::istringstream statuses(quoted[2]);
        std::string status;
        while (statuses >> status)
        {
            while (!status.empty() && (status.back() == ',' || status.back() == ':'))
                status.pop_back();
            if (!status.empty() && status != ":") entry.upstreamStatuses.push_back(status);
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::string NginxProcess::ErrorLog() const
{
    return ReadFile(folder_ / "logs" / "error.log");
}

} // namespace portal_test
