#pragma once

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace portal_test {

/// The nginx program for the balancer tests: PORTAL_TEST_NGINX (set by tools/test_env/nginx.sh),
/// else /usr/sbin/nginx. Empty, with `why` telling, when there is none.
std::filesystem::path NginxExecutable(std::string& why);

/// The site file we ship (server/deploy/nginx-portal.conf) made to run on loopback: the servers of
/// its upstream block become the given ports on 127.0.0.1 (keeping their parameters), its listen
/// line becomes plain HTTP on 127.0.0.1:listenPort, and its TLS lines go. Everything else stays as
/// shipped. Throws when the file no longer has the lines this relies on.
std::string LoopbackSite(const std::string& shipped, const std::vector<int>& upstreamPorts, int listenPort);

/// A TCP port on 127.0.0.1 that was free a moment ago.
int FreePort();

/// One line of the access log: which instance (or instances, after a retry) served a request.
struct AccessEntry
{
    double seconds = 0; ///< when the answer was logged (Unix time)
    int status = 0;     ///< what nginx answered
    std::string uri;
    std::vector<int> upstreamPorts; ///< the instances tried, in order
    std::vector<std::string> upstreamStatuses;
};

/// nginx in the foreground, as a child of the test in a process group of its own, with its
/// prefix, configuration, logs and temporary files in `folder`; the site text goes inside `http`.
class NginxProcess
{
  public:
    NginxProcess(const std::filesystem::path& executable, const std::filesystem::path& folder, const std::string& site,
                 int port);
    ~NginxProcess();
    NginxProcess(const NginxProcess&) = delete;
    NginxProcess& operator=(const NginxProcess&) = delete;

    int Port() const { return port_; }
    std::vector<AccessEntry> AccessLog() const;
    std::string ErrorLog() const;
    /// Fast shutdown (SIGTERM to the master, which ends its workers); SIGKILL to the group if it lingers.
    void Stop();

  private:
    pid_t pid_ = -1;
    int port_ = 0;
    std::filesystem::path folder_;
};

} // namespace portal_test
